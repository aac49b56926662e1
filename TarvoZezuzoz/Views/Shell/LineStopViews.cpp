#include "LineStopViews.h"

#include "ChromeButton.h"
#include "ShellCommands.h"

#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Models/LineStop.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>

using namespace SymbolLiterals;

namespace LineStopViews {

ThemeColor failed(double opacity)
{
    ThemeColor red = Theme::State::cancelled;
    red.light.alpha = opacity;
    red.dark.alpha = opacity;
    return red;
}

void dress(ChromeButton& button, const std::vector<Wire::MergeHold>& holds, bool wide)
{
    const bool stopped = !holds.empty();
    const QString label = stopped ? QString::fromStdString(LineStop::pillLabel(holds).value_or("Line stopped")) : QStringLiteral("Stop the line");
    ChromeButton::Face face = button.face();
    face.symbol = "hand.raised.fill"_symbol;
    face.symbolSize = 11;
    face.label = wide ? label : QString();
    face.font = Theme::font(13, QFont::Medium);
    const ThemeColor white{Rgba::white(1), Rgba::white(1)};
    face.textColor = stopped ? white : failed();
    face.fill = stopped ? failed() : failed(0.06);
    face.stroked = !stopped;
    face.strokeColor = failed(0.55);
    face.leftPadding = face.rightPadding = 12;
    button.setFace(face);
    button.setAccessibleName(label);
    button.setToolTip(stopped ? QStringLiteral("Merges are on hold: see or lift the holds")
                              : QStringLiteral("Stop the line: hold every merge into a repo, across all goals"));
}

QMessageBox* liftConfirmation(const Wire::MergeHold& hold, std::function<void()> lift, QWidget* parent)
{
    const QString title = QString::fromStdString(LineStop::liftTitle({hold.repo}));
    auto* box = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("LiftConfirmation"));
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setInformativeText(QString::fromStdString(LineStop::liftMessage({hold})));
    QPushButton* liftButton = box->addButton(QStringLiteral("Lift hold"), QMessageBox::DestructiveRole);
    liftButton->setObjectName(QStringLiteral("lift.confirm"));
    QObject::connect(box, &QMessageBox::buttonClicked, box, [liftButton, lift = std::move(lift)](QAbstractButton* clicked) {
        if (clicked == liftButton)
            lift();
    });
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("lift.cancel"));
    box->setEscapeButton(cancel);
    box->setDefaultButton(cancel);
    return box;
}

} // namespace LineStopViews

namespace {

ChromeButton* bannerButton(const QString& title, const char* name, QWidget* parent)
{
    ChromeButton::Face face;
    face.label = title;
    face.font = Theme::font(12, QFont::DemiBold);
    face.textColor = ThemeColor{Rgba::white(1), Rgba::white(1)};
    face.fill = ThemeColor{Rgba::white(0.18), Rgba::white(0.18)};
    face.stroked = true;
    face.strokeColor = ThemeColor{Rgba::white(0.5), Rgba::white(0.5)};
    face.height = 22;
    face.cornerRadius = 5;
    auto* button = new ChromeButton(face, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

LineStoppedBanner::LineStoppedBanner(ShellCommands& commands, WallClock now, QWidget* parent)
    : QWidget(parent), m_state(commands.state()), m_now(std::move(now))
{
    setObjectName(QStringLiteral("LineStoppedBanner"));
    setAccessibleName(QStringLiteral("Line stopped"));
    setFixedHeight(barHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(10);
    auto* hand = new QLabel(this);
    hand->setPixmap(Icons::pixmap("hand.raised.fill"_symbol, Qt::white, 12, devicePixelRatioF()));
    row->addWidget(hand);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("lineStopped.text"));
    m_text->setFont(Theme::font(12.5));
    m_text->setTextFormat(Qt::RichText);
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette text = m_text->palette();
    text.setColor(QPalette::WindowText, Qt::white);
    m_text->setPalette(text);
    row->addWidget(m_text, 1);
    row->addSpacing(8);
    m_lift = bannerButton(QStringLiteral("Lift"), "lineStopped.lift", this);
    connect(m_lift, &QAbstractButton::clicked, this, &LineStoppedBanner::confirmLift);
    m_show = bannerButton(QStringLiteral("Show"), "lineStopped.show", this);
    m_show->setToolTip(QStringLiteral("See every hold and lift them"));
    connect(m_show, &QAbstractButton::clicked, this, [this] { m_state.setShowsStopTheLine(true); });
    row->addWidget(m_lift);
    row->addWidget(m_show);
    hide();
}

void LineStoppedBanner::showHolds(const std::vector<Wire::MergeHold>& holds, bool ready)
{
    m_holds = holds;
    setVisible(ready && !holds.empty());
    if (holds.empty())
        return;
    QString line = QStringLiteral("<b>Line stopped: </b>");
    QString words = QString::fromStdString(LineStop::bannerTitle(holds));
    if (holds.size() == 1) {
        const auto sinceEpoch = std::chrono::milliseconds(holds.front().at);
        const std::string age = LiveAdapter::ago(std::uint64_t(sinceEpoch.count()), m_now());
        words += QStringLiteral(": ");
        words += QString::fromStdString(LineStop::detail(holds.front(), age));
    }
    line += words.toHtmlEscaped();
    m_text->setText(line);
    m_text->setToolTip(words);
    m_lift->setVisible(holds.size() == 1);
    m_show->setVisible(holds.size() > 1);
    if (holds.size() == 1) {
        QString tip = QStringLiteral("Let merges into ");
        tip += QString::fromStdString(holds.front().repo);
        tip += QStringLiteral(" go again; the tasks waiting merge on their own");
        m_lift->setToolTip(tip);
    }
}

void LineStoppedBanner::confirmLift()
{
    if (m_holds.size() != 1)
        return;
    const std::string repo = m_holds.front().repo;
    QMessageBox* box = LineStopViews::liftConfirmation(m_holds.front(), [state = &m_state, repo] {
        state->sendAction(Wire::ClientMessageReposReleaseMerges{repo});
    }, window());
    box->open();
}

void LineStoppedBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), LineStopViews::failed().in(*this));
}
