#include "HeadlessInput.h"

#include <TarvoZezuzoz/Models/DecimalText.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QShortcut>
#include <QStringList>
#include <QTimer>
#include <QWheelEvent>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace {

constexpr int menuWidth = 180;
constexpr int menuTopMargin = 5;
constexpr int menuRow = 22;
constexpr int menuSeparator = 11;

void logLine(const std::string& line)
{
    std::printf("headless: %s\n", line.c_str());
    std::fflush(stdout);
}

QString plainTitle(const QAction& action)
{
    QString title = action.text();
    title.remove(QLatin1Char('&'));
    return title;
}

std::string titles(const QMenu& menu, bool markDisabled)
{
    QStringList list;
    for (const QAction* action : menu.actions()) {
        if (!action->isVisible())
            continue;
        QString title = action->isSeparator() ? QStringLiteral("\u2014") : plainTitle(*action);
        if (markDisabled && !action->isSeparator() && !action->isEnabled())
            title += QStringLiteral(" (disabled)");
        list.append(QLatin1Char('"') + title + QLatin1Char('"'));
    }
    return ("[" + list.join(QStringLiteral(", ")) + "]").toStdString();
}

int clampedDelta(double value)
{
    return static_cast<int>(std::clamp(std::trunc(value), double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

} // namespace

HeadlessInput::KeyStroke HeadlessInput::keyStroke(const std::string& description)
{
    const QStringList pieces = QString::fromStdString(description).toLower().split(QLatin1Char('+'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return {};
    KeyStroke stroke;
    for (qsizetype n = 0; n + 1 < pieces.size(); ++n) {
        const QString& word = pieces[n];
        if (word == QLatin1String("cmd") || word == QLatin1String("command"))
            stroke.modifiers |= Qt::ControlModifier;
        else if (word == QLatin1String("ctrl") || word == QLatin1String("control"))
            stroke.modifiers |= Qt::MetaModifier;
        else if (word == QLatin1String("opt") || word == QLatin1String("option") || word == QLatin1String("alt"))
            stroke.modifiers |= Qt::AltModifier;
        else if (word == QLatin1String("shift"))
            stroke.modifiers |= Qt::ShiftModifier;
    }
    const QString key = pieces.last();
    static const std::array<std::pair<const char*, std::pair<int, const char*>>, 7> special{{{"esc", {Qt::Key_Escape, "\x1b"}},
        {"return", {Qt::Key_Return, "\r"}}, {"space", {Qt::Key_Space, " "}}, {"up", {Qt::Key_Up, ""}},
        {"down", {Qt::Key_Down, ""}}, {"left", {Qt::Key_Left, ""}}, {"right", {Qt::Key_Right, ""}}}};
    for (const auto& [name, value] : special)
        if (key == QLatin1String(name)) {
            stroke.key = value.first;
            stroke.text = QString::fromLatin1(value.second);
            return stroke;
        }
    stroke.text = key;
    if (key.size() == 1 && key[0].isLetterOrNumber() && key[0].unicode() < 128)
        stroke.key = key[0].toUpper().unicode();
    else if (const QKeySequence sequence = QKeySequence::fromString(key, QKeySequence::PortableText);
             sequence.count() == 1 && sequence[0].key() != Qt::Key_unknown)
        stroke.key = sequence[0].key();
    return stroke;
}

std::string HeadlessInput::pointText(QPointF point)
{
    return "(" + decimalText(point.x()) + ", " + decimalText(point.y()) + ")";
}

QWidget* HeadlessInput::widgetAt(QPointF at) const
{
    if (!m_window)
        return nullptr;
    QWidget* found = m_window->childAt(at.toPoint());
    return found ? found : m_window.data();
}

void HeadlessInput::click(QPointF at)
{
    if (!m_window)
        return;
    QWidget* widget = widgetAt(at);
    while (widget && !(widget->focusPolicy() & Qt::ClickFocus))
        widget = widget == m_window ? nullptr : widget->parentWidget();
    if (widget)
        widget->setFocus(Qt::MouseFocusReason);
    logLine("click at " + pointText(at) + " focused " + (widget ? widget->metaObject()->className() : "nothing"));
}

void HeadlessInput::doubleClick(QPointF at)
{
    QWidget* widget = widgetAt(at);
    if (!widget)
        return;
    const QPointF local = widget->mapFrom(m_window, at);
    const QPointF global = m_window->mapToGlobal(at);
    const QPointer<QWidget> target(widget);
    const auto post = [target, local, global](QEvent::Type type, Qt::MouseButtons buttons) {
        if (target)
            QCoreApplication::postEvent(target, new QMouseEvent(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier));
    };
    post(QEvent::MouseButtonPress, Qt::LeftButton);
    post(QEvent::MouseButtonRelease, Qt::NoButton);
    post(QEvent::MouseButtonDblClick, Qt::LeftButton);
    post(QEvent::MouseButtonRelease, Qt::NoButton);
    logLine("double-click at " + pointText(at));
}

// A widget offers its menu by answering the context-menu event; the menu it opens stays open, as
// the open menu, until a script picks from it.
void HeadlessInput::rightClick(QPointF at)
{
    QWidget* widget = widgetAt(at);
    if (!widget)
        return;
    const QPoint local = widget->mapFrom(m_window, at.toPoint());
    QCoreApplication::postEvent(widget, new QContextMenuEvent(QContextMenuEvent::Mouse, local, m_window->mapToGlobal(at.toPoint())));
    // The menu shows once the event is handled, inside the menu's own loop when it runs one.
    QTimer::singleShot(0, m_window, [this, at] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            logLine("no context menu at " + pointText(at));
            return;
        }
        m_shownMenu = ShownMenu{menu, at.toPoint()};
        logLine("context menu at " + pointText(at) + ": " + titles(*menu, false));
    });
}

// A made-up wheel event reaches only the widget it is sent to: Qt passes a wheel event on to the
// parents only when it came from the platform. So it is offered the way the platform's is, from the
// widget under the point outwards, until one takes it (a scroll area that can still move that way).
void HeadlessInput::scroll(QPointF at, QPointF by, bool command)
{
    QWidget* widget = widgetAt(at);
    if (!widget)
        return;
    const QPoint pixels(clampedDelta(by.x()), clampedDelta(by.y()));
    logLine("scroll at " + pointText(at) + " by " + pointText(QPointF(pixels)) + (command ? " with \u2318" : ""));
    const QPointF global = m_window->mapToGlobal(at);
    for (QWidget* under = widget; under; under = under == m_window ? nullptr : under->parentWidget()) {
        QWheelEvent wheel(under->mapFrom(m_window, at), global, pixels, pixels, Qt::NoButton, command ? Qt::ControlModifier : Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        if (QCoreApplication::sendEvent(under, &wheel) && wheel.isAccepted())
            return;
        if (under->testAttribute(Qt::WA_NoMousePropagation))
            break;
    }
    logLine("nothing scrolls at " + pointText(at));
}

bool HeadlessInput::triggerShortcut(const QKeySequence& sequence) const
{
    for (QAction* action : m_window->findChildren<QAction*>())
        if (action->isEnabled() && action->shortcuts().contains(sequence)) {
            action->trigger();
            return true;
        }
    for (QShortcut* shortcut : m_window->findChildren<QShortcut*>())
        if (shortcut->isEnabled() && shortcut->keys().contains(sequence)) {
            emit shortcut->activated();
            return true;
        }
    return false;
}

void HeadlessInput::press(const std::string& key)
{
    if (!m_window)
        return;
    const KeyStroke stroke = keyStroke(key);
    if (stroke.key && triggerShortcut(QKeySequence(QKeyCombination(stroke.modifiers, Qt::Key(stroke.key)))))
        return;
    QWidget* focus = QApplication::focusWidget();
    QWidget* target = focus && focus->window() == m_window ? focus : m_window.data();
    QKeyEvent down(QEvent::KeyPress, stroke.key, stroke.modifiers, stroke.text);
    QCoreApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, stroke.key, stroke.modifiers, stroke.text);
    QCoreApplication::sendEvent(target, &up);
}

void HeadlessInput::pickMenuItem(const std::string& title)
{
    if (!m_shownMenu || !m_shownMenu->menu) {
        m_shownMenu.reset();
        return;
    }
    QMenu& menu = *m_shownMenu->menu;
    int offset = menuTopMargin;
    for (QAction* action : menu.actions()) {
        if (plainTitle(*action) != QString::fromStdString(title) || action->isSeparator()) {
            offset += !action->isVisible() ? 0 : action->isSeparator() ? menuSeparator : menuRow;
            continue;
        }
        if (QMenu* submenu = action->menu()) {
            const QPoint at = m_shownMenu->at + QPoint(menuWidth, offset);
            if (menu.isVisible())
                submenu->popup(m_window->mapToGlobal(at));
            m_shownMenu = ShownMenu{submenu, at};
            logLine("submenu " + title + ": " + titles(*submenu, true));
            return;
        }
        m_shownMenu.reset();
        if (menu.isVisible()) {
            // Chosen the way a person chooses it, so a menu run in its own loop returns the action.
            menu.setActiveAction(action);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(&menu, &enter);
        } else if (action->isEnabled()) {
            action->trigger();
        }
        return;
    }
    if (menu.isVisible())
        menu.close();
    m_shownMenu.reset();
}

void HeadlessInput::showMenuBarMenu(const std::string& title)
{
    const QMenuBar* bar = m_window ? m_window->findChild<QMenuBar*>() : nullptr;
    if (!bar)
        return;
    for (QAction* action : bar->actions())
        if (plainTitle(*action) == QString::fromStdString(title) && action->menu()) {
            emit action->menu()->aboutToShow();
            m_shownMenu = ShownMenu{action->menu(), QPoint(340, 60)};
            return;
        }
}
