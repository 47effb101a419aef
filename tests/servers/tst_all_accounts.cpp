// "Alle Konten prüfen" against real servers: three named accounts on two
// Dovecot instances (two mailboxes on the first), listed at once into one
// table, deleted from at once; the maildirs judge what is gone.
#include "DovecotFixture.h"
#include "WindowRig.h"
#include "messages/MessageTable.h"
#include "settings/AccountList.h"
#include "settings/AccountSettings.h"
#include "session/TcpTransport.h"

#include <QHeaderView>
#include <QTest>

namespace {

const QString Host = QStringLiteral("127.0.0.1");

// Mail whose subject names its account ("Verein 3"), so that each row shows
// where it came from.
QList<GeneratedMessage> MailOf(const QString& account, int count)
{
    QList<GeneratedMessage> messages;
    for (int sequence = 1; sequence <= count; ++sequence) {
        GeneratedMessage message;
        message.sequence = sequence;
        message.subject = account + QLatin1Char(' ') + QString::number(sequence);
        message.raw = "From: absender@example.org\nTo: " + account.toLower().toUtf8() + "@example.org\nSubject: "
            + message.subject.toUtf8() + "\nDate: Mon, 7 Dec 2026 10:00:00 +0100\nMessage-ID: <"
            + QByteArray::number(sequence) + "." + account.toUtf8() + "@example.org>\nX-Mailvane-Seq: "
            + QByteArray::number(sequence) + "\n\nText\n";
        messages.append(message);
    }
    return messages;
}

QList<int> AllBut(int count, const QList<int>& gone)
{
    QList<int> remaining;
    for (int sequence = 1; sequence <= count; ++sequence) {
        if (!gone.contains(sequence))
            remaining.append(sequence);
    }
    return remaining;
}

QStringList SubjectsOf(const QString& account, const QList<int>& sequences)
{
    QStringList subjects;
    for (int sequence : sequences)
        subjects << account + QLatin1Char(' ') + QString::number(sequence);
    return subjects;
}

// "Privat" and "Verein" on the first server, "Arbeit" on the second, saved
// as named accounts with their passwords in the rig's secret store.
struct ThreeAccounts : WindowRig {
    DovecotFixture first;
    DovecotFixture second;
    QString error;

    ThreeAccounts()
        : WindowRig(std::make_unique<TcpTransport>())
    {
    }

    bool Start(const QString& vereinPassword = QStringLiteral("Verein789"))
    {
        first.AddMailbox(QStringLiteral("verein"), QStringLiteral("Verein789"), MailOf(QStringLiteral("Verein"), 5));
        if (!first.Start(MailOf(QStringLiteral("Privat"), 6)) || !second.Start(MailOf(QStringLiteral("Arbeit"), 4))) {
            error = first.ErrorText() + second.ErrorText();
            return false;
        }
        // The other tests of this program share the settings store.
        AccountList& accounts = app.Accounts();
        for (const NamedAccount& account : accounts.Accounts())
            accounts.Remove(account.Name);
        const auto add = [&](const QString& name, quint16 port, const QString& mailbox, const QString& password) {
            app.Trust().AllowClearText(Host, port);
            passwords->secrets.insert(AccountSettings::PasswordKey(mailbox, Host, port), password);
            return accounts.Save({name, Host, port, mailbox, ConnectionSecurity::None, LogonMethod::Password});
        };
        return add(QStringLiteral("Privat"), first.Port(), first.User(), first.Password())
            && add(QStringLiteral("Verein"), first.Port(), QStringLiteral("verein"), vereinPassword)
            && add(QStringLiteral("Arbeit"), second.Port(), second.User(), second.Password());
    }
    // A run of all accounts has ended with this outcome, which stays in the
    // status line, and the buttons are free again.
    bool Ended(const QString& outcome) { return Status() == QLatin1Char(' ') + outcome && Button(0)->isEnabled(); }
    // Each row's subject names the account the table gives it.
    bool RowsCarryTheirAccount()
    {
        const MessageTable& table = app.Table();
        for (int position = 1; position <= table.NumberOfRows(); ++position) {
            const QString name = table.AccountName(table.AccountOf(position));
            if (table.SubItem(position, MessageTable::SubjectColumn).section(QLatin1Char(' '), 0, 0) != name
                || table.SubItem(position, MessageTable::AccountColumn) != name)
                return false;
        }
        return true;
    }
    // What the window shows, for a failing check.
    QString Seen() { return Status() + QStringLiteral(" | ") + MessageTexts().join(QStringLiteral(" | ")); }
    void Mark(const QStringList& subjects)
    {
        MessageTable& table = app.Table();
        for (int position = 1; position <= table.NumberOfRows(); ++position)
            table.SetMarked(position, subjects.contains(table.SubItem(position, MessageTable::SubjectColumn)));
    }
    QStringList Subjects()
    {
        QStringList subjects;
        for (int position = 1; position <= app.Table().NumberOfRows(); ++position)
            subjects << app.Table().SubItem(position, MessageTable::SubjectColumn);
        subjects.sort();
        return subjects;
    }
};

} // namespace

class AllAccountsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (DovecotFixture::DovecotBinary().isEmpty())
            QSKIP("dovecot is not installed (Debian package dovecot-pop3d)");
    }

    // All three listed into one table, each row with its account; sorted by
    // "Konto:"; marks in two accounts deleted after one question, exactly
    // those messages gone from their own maildirs, the third untouched.
    void listsAndDeletesAcrossAccounts()
    {
        ThreeAccounts rig;
        QVERIFY2(rig.Start(), qPrintable(rig.error));
        rig.Button(7)->click();
        QTRY_VERIFY2_WITH_TIMEOUT(rig.Ended(QStringLiteral("Komplett eingelesen: Privat, Verein, Arbeit")),
                                  qPrintable(rig.Seen()), 30000);
        MessageTable& table = rig.app.Table();
        QCOMPARE(table.NumberOfRows(), 15);
        QVERIFY(rig.RowsCarryTheirAccount());
        QCOMPARE(table.columnCount(), MessageTable::ColumnCount);
        QCOMPARE(table.headerData(MessageTable::AccountColumn, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Konto:"));

        emit rig.List()->header()->sectionClicked(MessageTable::AccountColumn);
        if (!table.SortAscending())
            emit rig.List()->header()->sectionClicked(MessageTable::AccountColumn);
        QStringList inOrder;
        for (int position = 1; position <= table.NumberOfRows(); ++position)
            inOrder << table.SubItem(position, MessageTable::AccountColumn);
        QCOMPARE(inOrder, QStringList(4, QStringLiteral("Arbeit")) + QStringList(6, QStringLiteral("Privat"))
                              + QStringList(5, QStringLiteral("Verein")));

        rig.Mark({QStringLiteral("Privat 2"), QStringLiteral("Privat 5"), QStringLiteral("Verein 1")});
        rig.answers.push_back(MessageAnswer::Yes);
        rig.Button(1)->click();
        QTRY_VERIFY2_WITH_TIMEOUT(rig.Ended(QStringLiteral("Gelöscht und neu eingelesen: Privat, Verein")),
                                  qPrintable(rig.Seen()), 30000);
        QCOMPARE(rig.messages.size(), 1);
        QVERIFY2(rig.messages.first().text.endsWith(QStringLiteral("\n\n2 Nachrichten in Privat, 1 in Verein")),
                 qPrintable(rig.messages.first().text));
        QCOMPARE(rig.first.RemainingSequences(), AllBut(6, {2, 5}));
        QCOMPARE(rig.first.RemainingSequences(QStringLiteral("verein")), AllBut(5, {1}));
        QCOMPARE(rig.second.RemainingSequences(), AllBut(4, {}));

        QCOMPARE(table.NumberOfRows(), 12);
        QVERIFY(rig.RowsCarryTheirAccount());
        const QStringList expected = SubjectsOf(QStringLiteral("Arbeit"), AllBut(4, {}))
            + SubjectsOf(QStringLiteral("Privat"), AllBut(6, {2, 5}))
            + SubjectsOf(QStringLiteral("Verein"), AllBut(5, {1}));
        QCOMPARE(rig.Subjects(), expected);
    }

    // "Verein" refuses the logon: the other two are listed, the failure is
    // told once, naming the account, and deleting in the others works.
    void oneAccountRefusesTheLogon()
    {
        ThreeAccounts rig;
        QVERIFY2(rig.Start(QStringLiteral("falsch")), qPrintable(rig.error));
        rig.Button(7)->click();
        const QString outcome = QStringLiteral("Komplett eingelesen: Privat, Arbeit. Fehlgeschlagen: Verein");
        QTRY_VERIFY2_WITH_TIMEOUT(rig.Ended(outcome), qPrintable(rig.Seen()), 30000);
        QTRY_VERIFY2(rig.messages.size() == 1, qPrintable(rig.Seen()));
        const QString failure = rig.messages.first().text;
        QVERIFY2(failure.startsWith(QStringLiteral("Diese Konten konnten nicht eingelesen werden:\n\nVerein: "
                                                   "Postfach und/oder Passwort nicht korrekt"))
                     && !failure.contains(QStringLiteral("Privat")) && !failure.contains(QStringLiteral("Arbeit")),
                 qPrintable(failure));
        QCOMPARE(rig.app.Table().NumberOfRows(), 10);
        QVERIFY(rig.RowsCarryTheirAccount());
        QVERIFY(rig.Button(1)->isEnabled());

        rig.Mark({QStringLiteral("Privat 6"), QStringLiteral("Arbeit 1"), QStringLiteral("Arbeit 3")});
        rig.answers.push_back(MessageAnswer::Yes);
        rig.Button(1)->click();
        QTRY_VERIFY2_WITH_TIMEOUT(rig.Ended(QStringLiteral("Gelöscht und neu eingelesen: Privat, Arbeit")),
                                  qPrintable(rig.Seen()), 30000);
        QTest::qWait(200); // a failure told again would show by now
        QCOMPARE(rig.messages.size(), 2);
        QVERIFY2(rig.messages.last().text.endsWith(QStringLiteral("\n\n1 Nachricht in Privat, 2 in Arbeit")),
                 qPrintable(rig.messages.last().text));
        QCOMPARE(rig.first.RemainingSequences(), AllBut(6, {6}));
        QCOMPARE(rig.first.RemainingSequences(QStringLiteral("verein")), AllBut(5, {}));
        QCOMPARE(rig.second.RemainingSequences(), AllBut(4, {1, 3}));
        QCOMPARE(rig.app.Table().NumberOfRows(), 7);
        QVERIFY(rig.RowsCarryTheirAccount());
    }
};

QTEST_MAIN(AllAccountsTest)
#include "tst_all_accounts.moc"
