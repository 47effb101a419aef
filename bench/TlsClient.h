#pragma once

#include <QString>

// The pipelined yardstick over TLS from the first byte: greeting, USER, PASS,
// one LIST, then every TOP n 25 written at once while the replies are read.
// It shows what TLS costs the server and the wire, apart from any client's
// own work. The certificate is not checked (the server is the test's own).
// Returns the number of messages listed, -1 on failure.
int RunPipelinedTlsClient(quint16 port, const QString& user, const QString& password);
