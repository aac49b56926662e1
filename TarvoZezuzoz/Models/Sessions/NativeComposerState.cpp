#include <TarvoZezuzoz/Models/Sessions/NativeComposerState.h>

#include <TarvoZezuzoz/Models/ReadingPanelLabels.h>

#include <algorithm>

namespace {

bool breaksWord(const QString& text)
{
    return text.contains(QLatin1Char(' ')) || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
           text.contains(QChar::LineSeparator) || text.contains(QChar::ParagraphSeparator);
}

Wire::SessionInput slash(std::string command)
{
    return Wire::SessionInputSlash{std::move(command)};
}

} // namespace

NativeComposerState::NativeComposerState(std::string agent, bool readOnly)
    : m_agent(std::move(agent)), m_readOnly(readOnly)
{
}

void NativeComposerState::setText(QString text)
{
    m_text = std::move(text);
    m_selected = 0;
}

std::vector<SlashCommands::Command> NativeComposerState::matches() const
{
    if (breaksWord(m_text))
        return {};
    return SlashCommands::matching(m_text.toStdString(), m_agent);
}

NativeComposerState::KeyResult NativeComposerState::press(Key key)
{
    if (key == Key::enter)
        return KeyResult::submit;
    if (key == Key::shiftEnter) {
        setText(m_text + QLatin1Char('\n'));
        return KeyResult::consumed;
    }
    const std::vector<SlashCommands::Command> rows = matches();
    if (rows.empty())
        return KeyResult::passed;
    if (key == Key::tab)
        setText(QString::fromStdString(rows[std::min(rows.size() - 1, std::size_t(m_selected))].command));
    else
        moveBy(key == Key::up ? -1 : 1);
    return KeyResult::consumed;
}

void NativeComposerState::moveDown()
{
    moveBy(1);
}

void NativeComposerState::moveBy(int step)
{
    const int count = int(matches().size());
    if (count > 0)
        m_selected = (m_selected + count + step) % count;
}

std::optional<Wire::SessionInput> NativeComposerState::submission() const
{
    const QString trimmed = m_text.trimmed();
    if (trimmed.isEmpty() || m_readOnly)
        return std::nullopt;
    const std::string typed = trimmed.toStdString();
    if (std::optional<std::string> command = SlashCommands::chosen(typed, matches(), m_selected))
        return slash(std::move(*command));
    if (typed.starts_with('/'))
        return slash(typed);
    return Wire::SessionInputText{typed};
}

std::optional<Wire::SessionInput> NativeComposerState::picked(int row) const
{
    const std::vector<SlashCommands::Command> rows = matches();
    if (m_readOnly || row < 0 || row >= int(rows.size()))
        return std::nullopt;
    return slash(rows[std::size_t(row)].command);
}

void NativeComposerState::sent()
{
    setText(QString());
}

bool NativeComposerState::hasText() const
{
    return !m_text.trimmed().isEmpty();
}

QString NativeComposerState::placeholder() const
{
    if (m_readOnly)
        return QStringLiteral("You can watch this session; typing isn't shared with you");
    return QStringLiteral("Message ") + QString::fromStdString(ReadingPanelLabels::agentTitle(m_agent)) +
           QStringLiteral("… (/ for commands)");
}
