#include "UpdateFooter.h"

#include <TarvoZezuzoz/Components/ChromeButton.h>
#include <TarvoZezuzoz/Components/EqualDigitsLabel.h>
#include <TarvoZezuzoz/Views/Shared/UpdateToast.h>

#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/Updater.h>

#include <TarvoZezuzoz/Platform/Motion.h>

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPointF>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

using namespace SymbolLiterals;

namespace {

using Face = UpdateFooter::Face;
using Action = UpdatePhase::Action;

constexpr int leadSide = 16;
constexpr int motionMilliseconds = 200;

// The sidebar's ease-out: quick from the start, settling gently at the end.
QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

std::optional<QString> detailOf(const UpdatePhase& phase)
{
    const std::optional<std::string> detail = phase.detail();
    return detail ? std::optional<QString>(QString::fromStdString(*detail)) : std::nullopt;
}

Face ringFace(const UpdatePhase& phase, std::optional<double> fraction, const char* title, std::optional<Face::Button> button)
{
    Face face;
    face.ringFraction = fraction;
    face.title = QString::fromUtf8(title);
    face.inlineDetail = detailOf(phase);
    face.button = std::move(button);
    return face;
}

Face symbolFace(const UpdatePhase& phase, Face::Lead lead, const char* title, Face::Button button, bool dismissible)
{
    Face face;
    face.lead = lead;
    face.title = QString::fromUtf8(title);
    face.button = std::move(button);
    face.dismissible = dismissible;
    face.detailLine = detailOf(phase);
    return face;
}

QWidget* leadOf(const Face& face, QWidget* parent)
{
    switch (face.lead) {
    case Face::Lead::ring:
        return new UpdateRing(face.ringFraction, leadSide, 2, parent);
    case Face::Lead::offer:
        return new SymbolView("arrow.down.circle"_symbol, Theme::accent, 13, parent);
    case Face::Lead::relaunch:
        return new SymbolView("arrow.clockwise.circle"_symbol, Theme::accent, 13, parent);
    case Face::Lead::failure:
        return new SymbolView("exclamationmark.triangle"_symbol, Theme::warning, 13, parent);
    }
    return nullptr;
}

ChromeButton* smallButton(const Face::Button& button, QWidget* parent)
{
    ChromeButton::Face face;
    face.label = button.title;
    face.font = Theme::font(11, QFont::DemiBold);
    face.textColor = button.prominent ? Theme::onAccent : Theme::text;
    face.fill = button.prominent ? Theme::accent : Theme::fill;
    face.stroked = !button.prominent;
    face.leftPadding = face.rightPadding = 8;
    face.height = 22;
    face.cornerRadius = 6;
    return new ChromeButton(face, parent);
}

} // namespace

std::optional<Face> UpdateFooter::faceOf(const UpdatePhase& phase, bool hasReleaseNotes)
{
    if (phase.is<UpdatePhase::Idle>() || phase.is<UpdatePhase::UpToDate>())
        return std::nullopt;
    // The phase's own share: capped at whole, and an unreadable unpacking share counts as none done.
    if (phase.is<UpdatePhase::Downloading>())
        return ringFace(phase, phase.progress(), "Downloading", Face::Button{QStringLiteral("Cancel"), false, Action::cancel});
    if (phase.is<UpdatePhase::Extracting>())
        return ringFace(phase, phase.progress(), "Preparing", std::nullopt);
    if (phase.is<UpdatePhase::Checking>())
        return ringFace(phase, std::nullopt, "Checking…", Face::Button{QStringLiteral("Cancel"), false, Action::cancel});
    if (phase.is<UpdatePhase::Installing>())
        return ringFace(phase, std::nullopt, "Installing", std::nullopt);
    if (phase.is<UpdatePhase::Available>()) {
        Face face = symbolFace(phase, Face::Lead::offer, "Update available", {QStringLiteral("Update"), true, Action::install}, true);
        face.whatsNew = hasReleaseNotes && face.detailLine.has_value();
        return face;
    }
    if (phase.is<UpdatePhase::ReadyToRelaunch>()) {
        Face face = symbolFace(phase, Face::Lead::relaunch, "Update ready", {QStringLiteral("Relaunch"), true, Action::relaunch}, false);
        face.whatsNew = hasReleaseNotes && face.detailLine.has_value();
        return face;
    }
    return symbolFace(phase, Face::Lead::failure, "Couldn't update", {QStringLiteral("Retry"), false, Action::retry}, true);
}

UpdateFooter::UpdateFooter(Updater& updater, QWidget* parent)
    : QWidget(parent), m_updater(updater), m_motion(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("UpdateFooter"));
    // The footer's height is its row's share that has come in (see placeContent), so the sidebar
    // above moves with the row; it lays its row out itself.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(0);
    m_motion->setEasingCurve(easeOut());
    connect(m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant& shown) {
        m_shown = shown.toDouble();
        placeContent();
    });
    connect(m_motion, &QAbstractAnimation::finished, this, &UpdateFooter::arrive);
    connect(&updater, &Updater::changed, this, &UpdateFooter::refresh);
    connect(&updater, &Updater::phaseChanged, this, &UpdateFooter::refresh);
    hide();
    refresh();
}

void UpdateFooter::refresh()
{
    const std::optional<Face> face = faceOf(m_updater.phase(), m_updater.releaseNotesURL().has_value());
    if (!face) {
        // The last row stays for its way out, deaf to clicks.
        if (m_target > 0) {
            if (m_content)
                m_content->setAttribute(Qt::WA_TransparentForMouseEvents);
            moveTo(0);
        }
        return;
    }
    dropContent();
    const bool entering = m_target < 1;
    show();
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("updateFooter.content"));
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new Hairline(false, m_content));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(14, 10, 14, 10);
    body->setSpacing(4);
    body->addWidget(mainLine(*face));
    if (face->detailLine)
        body->addWidget(detailLine(*face));
    column->addLayout(body);
    m_content->show();
    if (entering)
        moveTo(1);
    else
        placeContent();
}

void UpdateFooter::dropContent()
{
    if (!m_content)
        return;
    // A click on one of its buttons may have changed the phase: the old row goes once that click
    // has returned, and out of the tree at once.
    m_content->hide();
    m_content->setParent(nullptr);
    m_content->deleteLater();
    m_content = nullptr;
}

void UpdateFooter::moveTo(double shown)
{
    m_target = shown;
    m_motion->stop();
    const int duration = Motion::shared().duration(motionMilliseconds);
    if (duration == 0 || !isVisible()) {
        m_shown = shown;
        placeContent();
        arrive();
        return;
    }
    {
        // A stopped animation given new ends reports the value it now rests at; the row would
        // jump there for a frame.
        const QSignalBlocker quiet(m_motion);
        m_motion->setDuration(duration);
        m_motion->setStartValue(m_shown);
        m_motion->setEndValue(shown);
    }
    m_motion->start();
}

void UpdateFooter::arrive()
{
    if (m_target > 0)
        return;
    dropContent();
    setFixedHeight(0);
    hide();
}

// The footer is as tall as the share of its row that has come in, and the row lies at its top: the
// row rises from the sidebar's bottom edge and sinks back below it, as faint as it is far, and the
// sidebar above gives it room as it comes and takes the room back as it goes. In place it draws
// without an offscreen pass.
void UpdateFooter::placeContent()
{
    if (!m_content)
        return;
    const int rowHeight = m_content->hasHeightForWidth() ? m_content->heightForWidth(width()) : m_content->sizeHint().height();
    m_content->setGeometry(0, 0, width(), rowHeight);
    setFixedHeight(int(std::lround(m_shown * rowHeight)));
    if (m_shown >= 1) {
        m_content->setGraphicsEffect(nullptr);
    } else {
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(m_content->graphicsEffect());
        if (!fade) {
            fade = new QGraphicsOpacityEffect(m_content);
            m_content->setGraphicsEffect(fade);
        }
        fade->setOpacity(m_shown);
    }
}

// The row follows the footer's width, and its own height when its texts change.
bool UpdateFooter::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)
        placeContent();
    return handled;
}

QWidget* UpdateFooter::mainLine(const Face& face)
{
    auto* line = new QWidget(m_content);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(9);
    QWidget* lead = leadOf(face, line);
    lead->setFixedWidth(leadSide);
    row->addWidget(lead, 0, Qt::AlignVCenter);
    auto* title = new ThemedLabel(face.title, Theme::text, Theme::font(12, QFont::Medium), line);
    title->setObjectName(QStringLiteral("updateFooter.title"));
    row->addWidget(title);
    if (face.inlineDetail) {
        // The progress counts up while it shows: equal digits keep the line from shaking.
        auto* detail = new EqualDigitsLabel(Theme::textMuted, Theme::font(10.5), line);
        detail->setText(*face.inlineDetail);
        detail->setObjectName(QStringLiteral("updateFooter.progress"));
        row->addWidget(detail);
    }
    row->addStretch(1);
    if (face.button) {
        ChromeButton* button = smallButton(*face.button, line);
        button->setObjectName(QStringLiteral("updateFooter.button"));
        connect(button, &QAbstractButton::clicked, this, [this, action = face.button->action] { m_updater.perform(action); });
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    if (face.dismissible) {
        ChromeButton::Face cross;
        cross.symbol = "xmark"_symbol;
        cross.symbolSize = 9;
        cross.textColor = Theme::textMuted;
        cross.square = 16;
        auto* dismiss = new ChromeButton(cross, line);
        dismiss->setObjectName(QStringLiteral("updateFooter.dismiss"));
        dismiss->setToolTip(QStringLiteral("Not now"));
        connect(dismiss, &QAbstractButton::clicked, this, [this] { m_updater.dismiss(); });
        row->addWidget(dismiss, 0, Qt::AlignVCenter);
    }
    return line;
}

QWidget* UpdateFooter::detailLine(const Face& face)
{
    auto* line = new QWidget(m_content);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(leadSide + 9, 0, 0, 0);
    row->setSpacing(0);
    auto* detail = ThemedLabel::elided(*face.detailLine, Theme::textMuted, Theme::font(11), line, QStringLiteral("updateFooter.detail"));
    detail->setToolTip(*face.detailLine);
    detail->setMinimumWidth(20);
    row->addWidget(detail, 0);
    if (face.whatsNew) {
        row->addWidget(new ThemedLabel(QStringLiteral(" · "), Theme::textMuted, Theme::font(11), line));
        ChromeButton::Face link;
        link.label = QStringLiteral("What's new");
        link.font = Theme::font(11, QFont::Medium);
        link.textColor = Theme::accent;
        link.leftPadding = link.rightPadding = 0;
        link.height = 16;
        auto* whatsNew = new ChromeButton(link, line);
        whatsNew->setObjectName(QStringLiteral("updateFooter.whatsNew"));
        whatsNew->setCursor(Qt::PointingHandCursor);
        whatsNew->setToolTip(QStringLiteral("Read the release notes"));
        connect(whatsNew, &QAbstractButton::clicked, this, [this] { m_updater.setShowsReleaseNotes(true); });
        row->addWidget(whatsNew);
    }
    row->addStretch(1);
    return line;
}
