#pragma once

#include "messages/AccountRows.h"
#include "messages/HeaderTextDecoder.h"

#include <QByteArray>

// What judges a row once its TOP reply came (spam/SpamJudge). The table only
// hands rows over; the judgement comes back through AccountRows::SetJudgement.
class RowJudge
{
public:
    virtual ~RowJudge() = default;
    // `decoded`: sender and subject as the row's cells have them.
    virtual void Enqueue(AccountRows rows, int position, const QByteArray& reply, const DecodedHeader& decoded) = 0;
    // Waits for the rows handed over and puts their judgements in place.
    virtual void JudgePending() = 0;
};
