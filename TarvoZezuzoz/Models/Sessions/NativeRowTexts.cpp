#include <TarvoZezuzoz/Models/Sessions/NativeRowTexts.h>

#include <QTextBoundaryFinder>

namespace NativeRowTexts {

namespace {

constexpr int thinkingPreview = 90;

} // namespace

QString firstCharacters(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int taken = 0; taken < count; ++taken) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    return text.left(end);
}

QString thinkingTitle(const QString& text, bool open)
{
    const QString title = QStringLiteral("Thinking");
    if (open)
        return title;
    QString preview = firstCharacters(text, thinkingPreview);
    preview.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return title + QStringLiteral(" · ") + preview + QStringLiteral("…");
}

QString turnNoteTitle(const Wire::TurnState& state, const std::optional<std::string>& message)
{
    if (state == Wire::TurnState::interrupted)
        return QStringLiteral("Interrupted");
    QString title = QStringLiteral("Turn failed");
    if (message)
        title += QStringLiteral(": ") + QString::fromStdString(*message);
    return title;
}

} // namespace NativeRowTexts
