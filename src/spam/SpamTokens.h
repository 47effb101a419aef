#pragma once

#include "messages/HeaderTextDecoder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// What the learning filter looks at in a TOP reply: the decoded sender and
// its domain, the words of the subject (of the last From and Subject field,
// as the table shows them), the host names of the Received
// fields, the Reply-To domain, Content-Type, X-Mailer, List-Id and the words
// of the body lines. Each token appears once, in lower case, with a prefix
// that says where it was found ("from:", "domain:", "subject:", "received:",
// "replyto:", "type:", "mailer:", "list:"); body words have none. A word of
// the subject and the same word in the body are different evidence. The
// tokens end after the first 2000 found (with repeats): a message of
// megabytes teaches no more than its beginning.
QStringList MessageTokens(QStringView topReply, HeaderTextDecoder& decoder);

// The same tokens as 64-bit hashes (TokenHash of each), each once, without
// making a text of any: what scoring a whole listing needs.
QList<quint64> MessageTokenHashes(QStringView topReply, HeaderTextDecoder& decoder,
                                  const DecodedHeader* decoded = nullptr);
// The same from the reply's bytes as they came (the header section decoded
// as DecodeWireText decodes it): body lines in ASCII are hashed without
// being decoded first. The same text gives the same hashes either way.
QList<quint64> MessageTokenHashes(QByteArrayView topReply, HeaderTextDecoder& decoder,
                                  const DecodedHeader* decoded = nullptr);
quint64 TokenHash(QStringView token);

// What identifies a message to the filter across listings, accounts and
// servers: a digest of its header section (the TOP reply as the table keeps
// it, without the status line). A POP3 unique id is only unique within its
// mailbox, and many servers send none.
QByteArray LearningKey(QStringView topReply);
