#include "DocRow.h"

#include "DocBadges.h"

#include <TarvoKit/Client/FeedState.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Docs/DocsIndex.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

using namespace SymbolLiterals;

namespace {

QString titleText(const Wire::Doc& doc)
{
    return doc.title.empty() ? QStringLiteral("Untitled") : QString::fromStdString(doc.title);
}

std::optional<int> threadCount(const Wire::Doc& doc)
{
    const auto count = FeedState::threadBadge(doc);
    return count ? std::optional<int>(int(*count)) : std::nullopt;
}

} // namespace

DocRow::DocRow(AppState& state, Wire::Doc doc, QWidget* parent)
    : HoverRow(parent),
      m_state(state),
      m_doc(std::move(doc)),
      m_title(new ThemedLabel(QString(), Theme::text, Theme::font(13, QFont::Medium), this)),
      m_field(new QLineEdit(this)),
      m_threads(new ThreadBadge(this)),
      m_edited(new ThemedLabel(QString(), Theme::textFaint, Theme::font(11.5), this))
{
    setObjectName(QStringLiteral("DocRow"));
    setFixedHeight(32);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(10);
    auto* icon = new SymbolView("doc.richtext"_symbol, Theme::textMuted, 13, this);
    icon->setFixedWidth(18);
    row->addWidget(icon);
    m_title->setObjectName(QStringLiteral("docRow.title"));
    m_title->setElidedAtEnd(true);
    row->addWidget(m_title, 1);
    m_field->setObjectName(QStringLiteral("docRow.rename"));
    m_field->setPlaceholderText(QStringLiteral("Title"));
    m_field->setFrame(false);
    m_field->installEventFilter(this);
    m_field->hide();
    row->addWidget(m_field, 1);
    row->addWidget(m_threads);
    m_edited->setObjectName(QStringLiteral("docRow.edited"));
    row->addWidget(m_edited);
    connect(m_field, &QLineEdit::returnPressed, this, &DocRow::commitRename);
    bind(m_doc);
}

void DocRow::bind(const Wire::Doc& doc)
{
    m_doc = doc;
    m_title->setText(titleText(doc));
    m_threads->setCount(threadCount(doc));
    m_edited->setText(QString::fromStdString(DocsIndex::edited(doc, m_state.clock().wallNow())));
}

QMenu* DocRow::makeMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    const std::string id = m_doc.id;
    menu->addAction(QStringLiteral("Open"), this, [this, id] { m_state.setDestination(Destination::doc(id)); });
    ZezuzozRecords& client = m_state.factory();
    if (client.isSignedIn()) {
        menu->addAction(QStringLiteral("Rename"), this, &DocRow::startRename);
        QMenu* move = menu->addMenu(QStringLiteral("Move to goal"));
        const auto addMove = [&](const QString& label, std::optional<std::string> goal) {
            if (goal == m_doc.goal) {
                QAction* current = move->addAction(Icons::icon("checkmark"_symbol, Theme::text, 12), label);
                current->setObjectName(QStringLiteral("docRow.currentGoal"));
                return;
            }
            move->addAction(label, this, [this, id, goal] {
                m_state.factory().moveDoc(id, goal);
            });
        };
        addMove(QStringLiteral("No goal"), std::nullopt);
        move->addSeparator();
        for (const Wire::Goal& goal : client.feed().goals())
            if (!goal.archived.value_or(false))
                addMove(QString::fromStdString(goal.name), goal.id);
        menu->addAction(QStringLiteral("Archive"), this, [this, id] {
            m_state.factory().archiveDoc(id, true);
        });
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("Copy link"), this, [this, id] { m_state.operations().copyWithDesktop("tarvofactory://doc/" + id); });
    return menu;
}

void DocRow::startRename()
{
    m_field->setText(QString::fromStdString(m_doc.title));
    m_renaming = true;
    m_title->hide();
    m_field->show();
    m_field->setFocus(Qt::OtherFocusReason);
}

void DocRow::commitRename()
{
    const std::string title = m_field->text().trimmed().toStdString();
    if (!title.empty() && title != m_doc.title)
        m_state.factory().renameDoc(m_doc.id, title);
    stopRename();
}

void DocRow::stopRename()
{
    m_renaming = false;
    m_field->hide();
    m_title->show();
}

bool DocRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        stopRename();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DocRow::mouseReleaseEvent(QMouseEvent* event)
{
    HoverRow::mouseReleaseEvent(event);
    if (m_renaming || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    m_state.closeFocus();
    m_state.setDestination(Destination::doc(m_doc.id));
}

void DocRow::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
