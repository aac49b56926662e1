#include "TaskInspectorParts.h"

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMouseEvent>
#include <QToolButton>

using namespace SymbolLiterals;

namespace InspectorParts {

QString openFullShortcut()
{
    return QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText);
}

QString openFullTooltip()
{
    return QCoreApplication::translate("TaskInspector", "Open full view (%1)").arg(openFullShortcut());
}

QToolButton* iconButton(const Symbol& symbol, double glyph, const QString& tooltip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFixedSize(24, 24);
    button->setIconSize(QSize(int(glyph), int(glyph)));
    button->setIcon(Icons::icon(symbol, Theme::textMuted, glyph));
    button->setToolTip(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

FooterRow::FooterRow(std::function<void()> open, QWidget* parent) : QWidget(parent), m_open(std::move(open))
{
    setObjectName(QStringLiteral("inspector.footer"));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 10, 18, 0);
    row->setSpacing(6);
    row->addWidget(new SymbolView("arrow.up.left.and.arrow.down.right"_symbol, Theme::textMuted, 10, this));
    row->addWidget(new ThemedLabel(tr("Open full view"), Theme::textMuted, Theme::font(12), this));
    row->addStretch(1);
    row->addWidget(new ThemedLabel(openFullShortcut(), Theme::textFaint, Theme::font(12), this));
}

void FooterRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_open();
}

} // namespace InspectorParts
