// The logind power actions, against stand-in login managers of several logind generations on a
// private message bus started for the test: the system bus is never used, so nothing here can act on
// the machine.
#include "PowerActions.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QMutex>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace
{

// A login manager of a given logind generation, on its own thread and connection, so a caller that
// waits for the answer gets it through the bus. Records the calls it takes as "Method(argument)".
class FakeLoginManager : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
  public:
    enum class Kind {
        SkipsInhibitors, // knows the flag that passes blocking inhibitors
        OlderFlags,      // has the methods with flags, but not that flag
        NoFlags,         // only the methods with the interactive argument
        Refuses,         // an inhibitor blocks and policy does not let the caller pass it
    };

    explicit FakeLoginManager(Kind kind) : m_kind(kind) {}

    QStringList Calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

  public slots:
    Q_SCRIPTABLE void PowerOffWithFlags(qulonglong flags) { WithFlags(QStringLiteral("PowerOff"), flags); }
    Q_SCRIPTABLE void SuspendWithFlags(qulonglong flags) { WithFlags(QStringLiteral("Suspend"), flags); }
    Q_SCRIPTABLE void HibernateWithFlags(qulonglong flags) { WithFlags(QStringLiteral("Hibernate"), flags); }
    Q_SCRIPTABLE void PowerOff(bool interactive) { Plain(QStringLiteral("PowerOff"), interactive); }
    Q_SCRIPTABLE void Suspend(bool interactive) { Plain(QStringLiteral("Suspend"), interactive); }
    Q_SCRIPTABLE void Hibernate(bool interactive) { Plain(QStringLiteral("Hibernate"), interactive); }

  private:
    void WithFlags(const QString& method, qulonglong flags)
    {
        if (m_kind == Kind::NoFlags) {
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method"));
            return;
        }
        Note(method + QStringLiteral("WithFlags(%1)").arg(flags));
        if (m_kind == Kind::OlderFlags && flags != 0)
            sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Invalid flags parameter"));
        else if (m_kind == Kind::Refuses)
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Operation inhibited by \"burner\""));
    }
    void Plain(const QString& method, bool interactive)
    {
        Note(method + (interactive ? QStringLiteral("(true)") : QStringLiteral("(false)")));
    }
    void Note(const QString& call)
    {
        QMutexLocker lock(&m_mutex);
        m_calls << call;
    }

    Kind m_kind;
    mutable QMutex m_mutex;
    QStringList m_calls;
};

// A dbus-daemon of our own for the life of the object.
class PrivateBus
{
  public:
    PrivateBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--nopidfile"), QStringLiteral("--address=unix:dir=") + m_dir.path(),
                        QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(5000))
            return;
        for (int i = 0; i < 100 && m_address.isEmpty(); ++i) {
            m_daemon.waitForReadyRead(100);
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        }
    }
    ~PrivateBus()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("power-test"));
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    QDBusConnection Connect(const QString& name = QStringLiteral("power-test")) const
    {
        return QDBusConnection::connectToBus(m_address, name);
    }
    bool Started() const { return !m_address.isEmpty(); }

  private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

// The login manager on a thread of its own, serving the name on a second connection to the bus.
class ManagerOnItsThread
{
  public:
    ManagerOnItsThread(const PrivateBus& bus, FakeLoginManager::Kind kind) : manager(kind)
    {
        m_thread.start();
        manager.moveToThread(&m_thread);
        m_connection = bus.Connect(QStringLiteral("login-manager"));
        registered = m_connection.registerObject(QString::fromLatin1(CLogindPower::kPath), &manager,
                                                 QDBusConnection::ExportScriptableSlots) &&
                     m_connection.registerService(QString::fromLatin1(CLogindPower::kService));
    }
    ~ManagerOnItsThread()
    {
        m_connection.unregisterService(QString::fromLatin1(CLogindPower::kService));
        m_connection.unregisterObject(QString::fromLatin1(CLogindPower::kPath));
        QDBusConnection::disconnectFromBus(QStringLiteral("login-manager"));
        m_thread.quit();
        m_thread.wait();
    }

    FakeLoginManager manager;
    bool registered = false;

  private:
    QThread m_thread;
    QDBusConnection m_connection{QString()};
};

struct LogindCase {
    FakeLoginManager::Kind kind;
    PowerAction action;
    QStringList calls;
    bool taken;
};

TEST(LogindPower, AsksToPassInhibitorsFallsBackForOlderManagersAndTellsARefusal)
{
    using Kind = FakeLoginManager::Kind;
    const LogindCase cases[] = {
        {Kind::SkipsInhibitors, PowerAction::Shutdown, {"PowerOffWithFlags(16)"}, true},
        {Kind::SkipsInhibitors, PowerAction::Suspend, {"SuspendWithFlags(16)"}, true},
        {Kind::SkipsInhibitors, PowerAction::Hibernate, {"HibernateWithFlags(16)"}, true},
        {Kind::OlderFlags, PowerAction::Suspend, {"SuspendWithFlags(16)", "SuspendWithFlags(0)"}, true},
        {Kind::NoFlags, PowerAction::Shutdown, {"PowerOff(false)"}, true},
        {Kind::NoFlags, PowerAction::Hibernate, {"Hibernate(false)"}, true},
        {Kind::Refuses, PowerAction::Shutdown, {"PowerOffWithFlags(16)"}, false},
    };
    PrivateBus bus;
    ASSERT_TRUE(bus.Started()) << "dbus-daemon did not start";
    for (const LogindCase& c : cases) {
        SCOPED_TRACE(c.calls.join(u' ').toStdString());
        ManagerOnItsThread logind(bus, c.kind);
        ASSERT_TRUE(logind.registered);
        CLogindPower power(bus.Connect());
        QString reason;
        EXPECT_EQ(power.Perform(c.action, &reason), c.taken);
        EXPECT_EQ(logind.manager.Calls(), c.calls);
        EXPECT_EQ(reason.isEmpty(), c.taken) << reason.toStdString();
        if (!c.taken) {
            EXPECT_EQ(reason, QStringLiteral("Operation inhibited by \"burner\""));
        }
    }
}

TEST(LogindPower, NoManagerOrNoBusIsAFailureWithItsReason)
{
    // Nobody owns the service name.
    PrivateBus bus;
    ASSERT_TRUE(bus.Started());
    CLogindPower power(bus.Connect());
    QString reason;
    EXPECT_FALSE(power.Perform(PowerAction::Suspend, &reason));
    EXPECT_FALSE(reason.isEmpty());

    // A connection that is not connected sends nothing.
    CLogindPower offline(QDBusConnection(QStringLiteral("no-such-connection")));
    reason.clear();
    EXPECT_FALSE(offline.Perform(PowerAction::Shutdown, &reason));
    EXPECT_FALSE(reason.isEmpty());
}

} // namespace

#include "logind_power_test.moc"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
