// The end-of-batch power actions: shut the machine down, suspend it, hibernate it.
//
// IPowerActions is what the batch dialog calls; each call asks the system once and returns whether
// the system took the request. When it did not, reason (when given) receives the system's words,
// for the one report the caller makes. CLogindPower asks systemd-logind (org.freedesktop.login1)
// over the D-Bus connection it is given; only the real program builds one, on the system bus. The
// connection must outlive the object. UI thread only; Perform waits for logind's answer.
#pragma once

#include <QDBusConnection>
#include <QString>

#include <cstdint>

enum class PowerAction { Shutdown, Suspend, Hibernate };

class IPowerActions
{
  public:
    virtual ~IPowerActions() = default;
    virtual bool Perform(PowerAction action, QString* reason = nullptr) = 0;
};

class CLogindPower : public IPowerActions
{
  public:
    static constexpr const char* kService = "org.freedesktop.login1";
    static constexpr const char* kPath = "/org/freedesktop/login1";
    static constexpr const char* kInterface = "org.freedesktop.login1.Manager";
    // logind's flag that lets the request pass blocking inhibitors where policy allows it.
    static constexpr std::uint64_t kSkipInhibitors = std::uint64_t{1} << 4;
    static constexpr int kTimeoutMs = 25000;

    explicit CLogindPower(const QDBusConnection& connection);

    // Asks for PowerOffWithFlags, SuspendWithFlags or HibernateWithFlags with kSkipInhibitors, so an
    // inhibitor does not silently keep the machine up; a logind that does not know the flag gets the
    // call again without it, and one without these methods gets PowerOff, Suspend or Hibernate with
    // interactive = false (no authentication prompt: the batch runs unattended).
    bool Perform(PowerAction action, QString* reason = nullptr) override;

    // The logind method of an action, without the "WithFlags" ending.
    static QString MethodOf(PowerAction action);

  private:
    QDBusConnection m_connection;
};
