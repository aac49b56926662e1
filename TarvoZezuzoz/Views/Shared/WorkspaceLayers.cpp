#include "WorkspaceLayers.h"

#include "UpdateToast.h"

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Components/ToastClearance.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/SpringAnimation.h>
#include <TarvoZezuzoz/Platform/Transition.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/Toast.h>

#include <QAction>
#include <QEvent>
#include <QGraphicsEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace SymbolLiterals;

namespace WorkspaceMotion {

void fadeIn(QWidget& widget, int milliseconds)
{
    const int duration = Motion::shared().duration(milliseconds);
    if (duration == 0)
        return;
    auto* effect = new QGraphicsOpacityEffect(&widget);
    effect->setOpacity(0);
    widget.setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", &widget);
    fade->setDuration(duration);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    // The effect goes with the fade: a settled widget draws without an offscreen pass.
    QObject::connect(fade, &QAbstractAnimation::finished, &widget, [target = &widget] { target->setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void riseIn(QWidget& page, const Spring& spring)
{
    if (Motion::shared().reduced() || !page.parentWidget())
        return;
    auto* effect = new QGraphicsOpacityEffect(&page);
    effect->setOpacity(0);
    page.setGraphicsEffect(effect);
    // The parent's layout places the page; the rise is an offset from there that each frame sets
    // again, so a layout pass during the rise does not cut it short.
    QWidget* parent = page.parentWidget();
    SpringAnimation::run(
        page, spring,
        [&page, effect, parent](double progress) {
            const QPoint home = parent->contentsRect().topLeft();
            page.move(home.x(), home.y() + int(std::lround((1 - progress) * parent->height())));
            effect->setOpacity(std::clamp(progress, 0.0, 1.0));
        },
        [&page, parent] {
            page.move(parent->contentsRect().topLeft());
            page.setGraphicsEffect(nullptr);
        });
}

void sinkOut(QWidget& page, QWidget& host, const Spring& spring)
{
    if (Motion::shared().reduced() || !page.isVisible())
        return;
    auto* picture = new QLabel(&host);
    picture->setObjectName(QStringLiteral("page.leaving"));
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->setPixmap(page.grab());
    const QRect start(page.mapTo(&host, QPoint(0, 0)), page.size());
    picture->setGeometry(start);
    auto* effect = new QGraphicsOpacityEffect(picture);
    picture->setGraphicsEffect(effect);
    picture->show();
    picture->raise();
    SpringAnimation::run(
        *picture, spring,
        [picture, effect, start, &host](double progress) {
            picture->move(start.x(), start.y() + int(std::lround(progress * (host.height() - start.y()))));
            effect->setOpacity(std::clamp(1 - progress, 0.0, 1.0));
        },
        [picture] { picture->deleteLater(); });
}

} // namespace WorkspaceMotion

namespace {

constexpr int shadowReach = 20;

const Transition& toastMotion()
{
    static const Transition motion = Transition::fade(Springs::overlayIn);
    return motion;
}

// A shadow falling from `edgeX` away from the panel, `towardsLeft` when it falls to the left.
void paintEdgeShadow(QPainter& painter, int edgeX, int height, bool towardsLeft, double opacity)
{
    const int start = towardsLeft ? edgeX - shadowReach : edgeX;
    QLinearGradient shade(edgeX, 0, towardsLeft ? edgeX - shadowReach : edgeX + shadowReach, 0);
    shade.setColorAt(0, QColor::fromRgbF(0, 0, 0, float(opacity)));
    shade.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0));
    painter.fillRect(QRect(start, 0, shadowReach, height), shade);
}

// The toast's capsule: its symbol and text in its colour on the raised surface.
class ToastView final : public QWidget {
public:
    ToastView(const Toast& toast, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("toast"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const ThemeColor color = ThemeColor::of(toast.color);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 8, 16, 8);
        row->setSpacing(8);
        row->addWidget(new SymbolView(Icons::find(toast.icon).value_or("info.circle"_symbol), color, 13, this));
        auto* text = new ThemedLabel(QString::fromStdString(toast.text), Theme::text, Theme::font(13, QFont::Medium), this);
        text->setObjectName(QStringLiteral("toast.text"));
        text->setTextFormat(Qt::PlainText);
        row->addWidget(text);
    }

protected:
    void paintEvent(QPaintEvent*) override { paintToastCapsule(*this); }
};

} // namespace

ScrimLayer::ScrimLayer(Edge edge, QWidget* panel, std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), m_edge(edge), m_panel(panel), m_dismiss(std::move(dismiss))
{
    m_panel->setParent(this);
    m_panel->setAutoFillBackground(true);
    m_panel->show();
    parent->installEventFilter(this);
    fitParent();
}

void ScrimLayer::place(int panelWidth, int leadingInset)
{
    m_panelWidth = panelWidth;
    m_leadingInset = leadingInset;
    fitParent();
}

void ScrimLayer::fitParent()
{
    const QRect area = parentWidget()->rect().adjusted(m_leadingInset, 0, 0, 0);
    setGeometry(area);
    const int x = m_edge == Edge::leading ? 0 : area.width() - m_panelWidth;
    m_panel->setGeometry(x, 0, m_panelWidth, area.height());
}

bool ScrimLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitParent();
    return QWidget::eventFilter(watched, event);
}

void ScrimLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, float(scrimOpacity)));
    if (m_edge == Edge::leading)
        paintEdgeShadow(painter, m_panelWidth, height(), false, 0.20);
    else
        paintEdgeShadow(painter, width() - m_panelWidth, height(), true, 0.18);
}

void ScrimLayer::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    m_dismiss();
}

ToastStack::ToastStack(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("toasts"));
    parent->installEventFilter(this);
    connect(&ToastClearance::shared(), &ToastClearance::changed, this, &ToastStack::fitParent);
    fitParent();
}

void ToastStack::showToasts(const std::optional<Toast>& toast, Updater& updater, int leadingInset)
{
    m_leadingInset = leadingInset;
    const std::optional<QUuid> id = toast ? std::optional<QUuid>(toast->id) : std::nullopt;
    const bool fresh = id != m_shown;
    if (fresh) {
        m_shown = id;
        // The stack hides once it holds no toast, so the going toast's picture fades over its parent.
        if (m_current)
            Transitions::leave(*m_current, toastMotion(), {}, parentWidget());
        delete m_current;
        if (toast) {
            m_current = new ToastView(*toast, this);
            m_current->adjustSize();
            m_current->show();
        }
    }
    if (updater.showsToast() != (m_update != nullptr)) {
        delete m_update;
        if (updater.showsToast()) {
            // Not faded in: the fade's effect would take the place of the toast's shadow.
            m_update = new UpdateToastView(updater, this);
            m_update->show();
        }
    }
    setVisible(m_current || m_update);
    fitParent();
    raise();
    // A new toast fades in once the stack that holds it shows.
    if (fresh && m_current)
        Transitions::enter(*m_current, toastMotion(), {}, parentWidget());
}

void ToastStack::fitParent()
{
    setGeometry(parentWidget()->rect());
    const int over = width() - m_leadingInset;
    int top = topInset;
    QRegion taken;
    for (QWidget* toast : {static_cast<QWidget*>(m_update), static_cast<QWidget*>(m_current)}) {
        if (!toast)
            continue;
        const QSize size = toast->sizeHint().expandedTo(toast->minimumSize());
        const QRect place = clearOfControls(QRect(m_leadingInset + (over - size.width()) / 2, top, size.width(), size.height()));
        toast->setGeometry(place);
        // A toast's shadow is drawn in the stack, beyond the toast: the stack shows it whole.
        const QGraphicsEffect* shadow = toast->graphicsEffect();
        taken += shadow ? shadow->boundingRectFor(QRectF(place)).toAlignedRect() : place;
        top = place.bottom() + 1 + spacing;
    }
    // Clicks beside the toasts reach the page under them.
    setMask(taken.isEmpty() ? QRegion(0, 0, 1, 1) : taken);
}

// The place moved down, below each shown control it would cover or come within `spacing` of.
QRect ToastStack::clearOfControls(QRect place) const
{
    std::vector<QRect> controls;
    for (QWidget* control : ToastClearance::shared().controls())
        if (control->isVisible() && parentWidget()->isAncestorOf(control))
            controls.emplace_back(control->mapTo(parentWidget(), QPoint(0, 0)), control->size());
    for (bool moved = true; moved;) {
        moved = false;
        for (const QRect& control : controls)
            if (place.intersects(control.adjusted(-spacing, -spacing, spacing, spacing))) {
                place.moveTop(control.bottom() + 1 + spacing);
                moved = true;
            }
    }
    return place;
}

bool ToastStack::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitParent();
    return QWidget::eventFilter(watched, event);
}

OverlayLayer::OverlayLayer(QWidget* view, std::function<void()> close, QWidget* parent) : QWidget(parent), m_view(view)
{
    m_view->setParent(this);
    m_view->show();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_view);
    parent->installEventFilter(this);
    // Escape goes to what is in front: the overlay takes it before the window's buttons do.
    auto* escape = new QAction(this);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    escape->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QAction::triggered, this, [close = std::move(close)] { close(); });
    addAction(escape);
    fitParent();
    setFocusPolicy(Qt::StrongFocus);
}

void OverlayLayer::fitParent()
{
    setGeometry(parentWidget()->rect());
}

bool OverlayLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitParent();
    return QWidget::eventFilter(watched, event);
}
