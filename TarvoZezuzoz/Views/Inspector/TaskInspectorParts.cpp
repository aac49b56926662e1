#include "TaskInspectorParts.h"

#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace InspectorParts {

namespace {

// One summary row: the whole row takes a click.
class SummaryRow final : public QWidget {
public:
    SummaryRow(const Symbol& symbol, const QString& title, const QString& detail, std::function<void()> action, QWidget* parent)
        : QWidget(parent), m_action(std::move(action))
    {
        setObjectName(QStringLiteral("inspector.summaryRow"));
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 9, 12, 9);
        row->setSpacing(8);
        row->addWidget(new SymbolView(symbol, Theme::textMuted, 12, this));
        auto* name = new ThemedLabel(title, Theme::text, Theme::font(12.5, QFont::Medium), this);
        name->setObjectName(QStringLiteral("summary.title"));
        row->addWidget(name);
        auto* shown = new ThemedLabel(detail, Theme::textMuted, Theme::font(12), this);
        shown->setObjectName(QStringLiteral("summary.detail"));
        row->addWidget(shown, 1);
        row->addWidget(new SymbolView("chevron.right"_symbol, Theme::textFaint, 9, this));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_action();
    }

private:
    std::function<void()> m_action;
};

} // namespace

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
    button->setIcon(Icons::icon(symbol, Theme::textMuted.in(*parent), glyph));
    button->setToolTip(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QWidget* titledSection(const QString& title, QWidget* content, QWidget* parent)
{
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("inspector.section"));
    auto* stack = new QVBoxLayout(section);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    auto* heading = new ThemedLabel(title, Theme::textMuted, Theme::font(11.5, QFont::DemiBold), section);
    heading->setObjectName(QStringLiteral("section.title"));
    stack->addWidget(heading);
    content->setParent(section);
    stack->addWidget(content);
    return section;
}

SummaryGroup::SummaryGroup(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("inspector.summaries"));
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(0);
}

void SummaryGroup::addRow(const Symbol& symbol, const QString& title, const QString& detail, std::function<void()> action)
{
    if (m_rows > 0)
        m_stack->addWidget(new Hairline(false, this));
    m_stack->addWidget(new SummaryRow(symbol, title, detail, std::move(action), this));
    ++m_rows;
}

void SummaryGroup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(box, Theme::fillSubtle.in(*this));
    painter.setPen(QPen(Theme::border.in(*this), 1));
    painter.drawPath(box);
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
