#pragma once

#include <QCoreApplication>

// The translation context of the notes, status texts and warnings the jobs
// write into the protocol log and the status line (translations/).
struct SessionNotes
{
    Q_DECLARE_TR_FUNCTIONS(SessionNotes)
};
