#include <TarvoZezuzoz/Platform/DefaultsStore.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <iterator>

namespace {

QString qKey(std::string_view key)
{
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

// Launch values and stored texts that read as a flag, the way the desktop's defaults read them.
std::optional<bool> flagFromText(QString text)
{
    text = text.trimmed().toLower();
    if (text == u"yes" || text == u"true" || text == u"1")
        return true;
    if (text == u"no" || text == u"false" || text == u"0")
        return false;
    return std::nullopt;
}

std::optional<bool> flagFromVariant(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString)
        return flagFromText(value.toString());
    return std::nullopt;
}

} // namespace

DefaultsStore::DefaultsStore(const QString& path, std::vector<std::string> arguments)
    : m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat)), m_arguments(std::move(arguments))
{
}

std::optional<std::string> DefaultsStore::launchValue(const std::vector<std::string>& arguments, std::string_view key)
{
    std::string flag = "-";
    flag += key;
    const auto found = std::ranges::find(arguments, flag);
    if (found == arguments.end() || std::next(found) == arguments.end())
        return std::nullopt;
    return *std::next(found);
}

std::optional<std::string> DefaultsStore::launch(std::string_view key) const
{
    return launchValue(m_arguments, key);
}

bool DefaultsStore::contains(std::string_view key) const
{
    return launch(key) || m_settings->contains(qKey(key));
}

bool DefaultsStore::boolValue(std::string_view key) const
{
    return storedBool(key).value_or(false);
}

std::optional<bool> DefaultsStore::storedBool(std::string_view key) const
{
    if (const auto value = launch(key))
        return flagFromText(QString::fromStdString(*value));
    return flagFromVariant(m_settings->value(qKey(key)));
}

std::optional<std::string> DefaultsStore::string(std::string_view key) const
{
    if (auto value = launch(key))
        return value;
    const QVariant value = m_settings->value(qKey(key));
    if (value.typeId() == QMetaType::QString)
        return value.toString().toStdString();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? "true" : "false";
    return std::nullopt;
}

std::optional<std::vector<std::string>> DefaultsStore::listFromText(std::string_view text)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    if (!document.isArray())
        return std::nullopt;
    std::vector<std::string> values;
    for (const QJsonValue& value : document.array()) {
        if (!value.isString())
            return std::nullopt;
        values.push_back(value.toString().toStdString());
    }
    return values;
}

std::string DefaultsStore::listText(const std::vector<std::string>& values)
{
    QJsonArray array;
    for (const std::string& value : values)
        array.append(QString::fromStdString(value));
    return QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

std::optional<std::vector<std::string>> DefaultsStore::stringList(std::string_view key) const
{
    const std::optional<std::string> stored = string(key);
    if (!stored)
        return std::nullopt;
    return listFromText(*stored);
}

void DefaultsStore::setBool(std::string_view key, bool value)
{
    m_settings->setValue(qKey(key), value);
}

void DefaultsStore::setString(std::string_view key, std::string_view value)
{
    m_settings->setValue(qKey(key), qKey(value));
}

void DefaultsStore::setStringList(std::string_view key, const std::vector<std::string>& values)
{
    m_settings->setValue(qKey(key), QString::fromStdString(listText(values)));
}

std::optional<std::string> DefaultsStore::data(std::string_view key) const
{
    const QVariant value = m_settings->value(qKey(key));
    if (!value.isValid())
        return std::nullopt;
    return value.toByteArray().toStdString();
}

void DefaultsStore::setData(std::string_view key, std::string value)
{
    m_settings->setValue(qKey(key), QByteArray::fromStdString(value));
}

void DefaultsStore::removeObject(std::string_view key)
{
    m_settings->remove(qKey(key));
}

void DefaultsStore::sync()
{
    m_settings->sync();
}
