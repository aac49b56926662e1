#include <TarvoZezuzoz/Platform/ReportScrubber.h>

#include <QDir>
#include <QHostInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

constexpr qsizetype shortestSecret = 6;

struct Pattern {
    QRegularExpression expression;
    QString replacement;
};

// Each pattern keeps what names the secret and replaces the secret itself.
const std::vector<Pattern>& patterns()
{
    static const std::vector<Pattern> all{
        {QRegularExpression(QStringLiteral(R"((?i)\b(bearer|basic|token)\s+[A-Za-z0-9._~+/=-]{8,})")),
         QStringLiteral("\\1 [redacted]")},
        {QRegularExpression(QStringLiteral(
             R"((?i)\b([A-Za-z0-9_-]*(?:token|secret|password|passwd|pwd|api[_-]?key|auth|authorization|cookie|session|dsn|signature)[A-Za-z0-9_-]*)(["']?\s*[:=]\s*["']?)([^\s"'&,;}]+))")),
         QStringLiteral("\\1\\2[redacted]")},
        {QRegularExpression(QStringLiteral(R"(://[^/\s:@]+(?::[^/\s@]*)?@)")), QStringLiteral("://[redacted]@")},
        {QRegularExpression(QStringLiteral(R"(\beyJ[A-Za-z0-9_-]{8,}\.[A-Za-z0-9_-]{8,}\.[A-Za-z0-9_-]{8,})")),
         QStringLiteral("[redacted]")},
        {QRegularExpression(QStringLiteral(R"(\b(?:gh[pousr]_[A-Za-z0-9]{20,}|github_pat_[A-Za-z0-9_]{20,})\b)")),
         QStringLiteral("[redacted]")},
        {QRegularExpression(QStringLiteral(R"(-----BEGIN [A-Z ]*PRIVATE KEY-----[\s\S]*?-----END [A-Z ]*PRIVATE KEY-----)")),
         QStringLiteral("[redacted]")},
    };
    return all;
}

// Keys whose value is a secret whatever it looks like.
bool secretKey(const QString& key)
{
    static const QRegularExpression named(
        QStringLiteral(R"((?i)(token|secret|password|passwd|api[_-]?key|authorization|cookie|dsn|signature|private))"));
    return named.match(key).hasMatch();
}

QString replacedWord(QString text, const QString& word, const QString& replacement)
{
    if (word.size() < 2)
        return text;
    const QRegularExpression whole(QStringLiteral("\\b") + QRegularExpression::escape(word) + QStringLiteral("\\b"));
    return text.replace(whole, replacement);
}

} // namespace

ReportScrubber::Identity ReportScrubber::currentIdentity()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("LOGNAME");
    return {user, QDir::homePath(), QHostInfo::localHostName()};
}

ReportScrubber::ReportScrubber(Identity identity) : m_identity(std::move(identity))
{
}

void ReportScrubber::addSecret(const QString& secret)
{
    if (secret.size() >= shortestSecret && !m_secrets.contains(secret))
        m_secrets.append(secret);
}

QString ReportScrubber::scrub(QString text) const
{
    for (const QString& secret : m_secrets)
        text.replace(secret, QLatin1String(redacted));
    for (const Pattern& pattern : patterns())
        text.replace(pattern.expression, pattern.replacement);
    // The home folder first, so that the user's name inside it goes with it.
    if (m_identity.homeFolder.size() > 1)
        text.replace(m_identity.homeFolder, QStringLiteral("~"));
    text = replacedWord(std::move(text), m_identity.hostName, QStringLiteral("[computer]"));
    return replacedWord(std::move(text), m_identity.userName, QStringLiteral("[user]"));
}

QJsonValue ReportScrubber::scrub(const QJsonValue& value) const
{
    if (value.isString())
        return scrub(value.toString());
    if (value.isArray()) {
        QJsonArray result;
        for (const QJsonValue& item : value.toArray())
            result.append(scrub(item));
        return result;
    }
    if (value.isObject()) {
        QJsonObject result;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString key = scrub(it.key());
            result.insert(key, secretKey(it.key()) && !it.value().isObject() && !it.value().isArray()
                                   ? QJsonValue(QLatin1String(redacted))
                                   : scrub(it.value()));
        }
        return result;
    }
    return value;
}
