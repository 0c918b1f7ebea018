#include "PowerActions.h"

#include <QDBusError>
#include <QDBusMessage>

CLogindPower::CLogindPower(const QDBusConnection& connection) : m_connection(connection) {}

QString CLogindPower::MethodOf(PowerAction action)
{
    switch (action) {
    case PowerAction::Shutdown:
        return QStringLiteral("PowerOff");
    case PowerAction::Suspend:
        return QStringLiteral("Suspend");
    case PowerAction::Hibernate:
        return QStringLiteral("Hibernate");
    }
    return {};
}

bool CLogindPower::Perform(PowerAction action, QString* reason)
{
    const auto call = [this](const QString& method, const QVariant& argument) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                           QString::fromLatin1(kInterface), method);
        message << argument;
        return m_connection.call(message, QDBus::Block, kTimeoutMs);
    };
    if (!m_connection.isConnected()) {
        if (reason)
            *reason = m_connection.lastError().isValid() ? m_connection.lastError().message()
                                                         : QStringLiteral("No connection to the system bus.");
        return false;
    }
    const QString method = MethodOf(action);
    QDBusMessage answer =
        call(method + QStringLiteral("WithFlags"), QVariant::fromValue(qulonglong{kSkipInhibitors}));
    // Older logind versions know no such flag, or no flags at all.
    if (answer.type() == QDBusMessage::ErrorMessage && QDBusError(answer).type() == QDBusError::InvalidArgs)
        answer = call(method + QStringLiteral("WithFlags"), QVariant::fromValue(qulonglong{0}));
    if (answer.type() == QDBusMessage::ErrorMessage && QDBusError(answer).type() == QDBusError::UnknownMethod)
        answer = call(method, QVariant(false));
    if (answer.type() != QDBusMessage::ErrorMessage)
        return true;
    if (reason)
        *reason = answer.errorMessage().isEmpty() ? answer.errorName() : answer.errorMessage();
    return false;
}
