#include <TarvoZezuzoz/Components/ZezuzozLoadingView.h>

#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/TarvoIcon.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <TarvoKit/Client/ZezuzozAPI.h>

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace {

constexpr int markSize = 48;
constexpr int fadeMs = 200;

QWidget* markView()
{
    auto* mark = new QLabel;
    QPixmap image = QPixmap::fromImage(TarvoIcon::dockImage().scaled(markSize * 2, markSize * 2, Qt::KeepAspectRatio,
                                                                      Qt::SmoothTransformation));
    image.setDevicePixelRatio(2);
    mark->setPixmap(image);
    mark->setFixedSize(markSize, markSize);
    return mark;
}

} // namespace

std::optional<QString> ZezuzozLoadingView::detail(const LiveConnection::Status& status)
{
    if (status.phase == LiveConnection::Phase::reconnecting) {
        QString text = QStringLiteral("Reconnecting (attempt ");
        text += QString::number(status.attempt);
        text += QStringLiteral("): ");
        text += QString::fromStdString(status.reason);
        return text;
    }
    if (status.phase == LiveConnection::Phase::tooNew)
        return QString::fromUtf8(ZezuzozAPI::tooNewMessage.data(), qsizetype(ZezuzozAPI::tooNewMessage.size()));
    if (status.phase == LiveConnection::Phase::signInNeeded)
        return QString::fromStdString(status.reason) + QStringLiteral(" Sign in again to keep working.");
    return std::nullopt;
}

QString ZezuzozLoadingView::host(const std::optional<boost::urls::url>& server)
{
    if (!server || !server->has_authority() || server->encoded_host().empty())
        return QStringLiteral("zezuzoz");
    const auto written = server->encoded_host();
    return QString::fromUtf8(written.data(), qsizetype(written.size()));
}

QString ZezuzozLoadingView::heading(const std::optional<boost::urls::url>& server)
{
    return tr("Connecting to %1…").arg(host(server));
}

ZezuzozLoadingView::ZezuzozLoadingView(QWidget* parent)
    : QWidget(parent), m_heading(new ThemedLabel(QString(), Theme::text, Theme::font(14, QFont::DemiBold))),
      m_detail(new ThemedLabel(QString(), Theme::textMuted, Theme::font(12))), m_detailOpacity(new QGraphicsOpacityEffect(this)),
      m_detailFade(new QPropertyAnimation(m_detailOpacity, "opacity", this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(14);
    layout->addStretch(1);
    layout->addWidget(markView(), 0, Qt::AlignHCenter);

    auto* connecting = new QHBoxLayout;
    connecting->setSpacing(8);
    connecting->addStretch(1);
    connecting->addWidget(new Spinner(14), 0, Qt::AlignVCenter);
    m_heading->setObjectName(QStringLiteral("heading"));
    connecting->addWidget(m_heading, 0, Qt::AlignVCenter);
    connecting->addStretch(1);
    layout->addLayout(connecting);

    m_detail->setObjectName(QStringLiteral("detail"));
    m_detail->setAlignment(Qt::AlignHCenter);
    m_detail->setGraphicsEffect(m_detailOpacity);
    m_detail->hide();
    layout->addWidget(m_detail, 0, Qt::AlignHCenter);
    m_detailFade->setDuration(fadeMs);
    m_detailFade->setEasingCurve(QEasingCurve::InOutQuad);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* signOut = new SecondaryButton(QStringLiteral("Sign Out"));
    signOut->setObjectName(QStringLiteral("signOut"));
    auto* elsewhere = new SecondaryButton(QStringLiteral("Connect to Another Zezuzoz…"));
    elsewhere->setObjectName(QStringLiteral("connectElsewhere"));
    buttons->addWidget(signOut);
    buttons->addWidget(elsewhere);
    buttons->addStretch(1);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->addStretch(1);

    connect(signOut, &QAbstractButton::clicked, this, &ZezuzozLoadingView::signOutRequested);
    connect(elsewhere, &QAbstractButton::clicked, this, &ZezuzozLoadingView::connectElsewhereRequested);
    connect(m_detailFade, &QPropertyAnimation::finished, this, [this] {
        if (m_detailFade->endValue().toDouble() == 0.0)
            m_detail->hide();
    });
    show(LiveConnection::Status{LiveConnection::Phase::connecting}, std::nullopt);
}

void ZezuzozLoadingView::show(const LiveConnection::Status& status, const std::optional<boost::urls::url>& server)
{
    m_heading->setText(heading(server));
    showDetail(detail(status));
}

bool ZezuzozLoadingView::fadingOut() const
{
    return m_detailFade->state() == QAbstractAnimation::Running && m_detailFade->endValue().toDouble() == 0.0;
}

void ZezuzozLoadingView::fadeDetail(double to)
{
    m_detailFade->stop();
    m_detailFade->setStartValue(m_detailOpacity->opacity());
    m_detailFade->setEndValue(to);
    m_detailFade->start();
}

void ZezuzozLoadingView::showDetail(const std::optional<QString>& text)
{
    if (text) {
        m_detail->setText(*text);
        m_detail->fitWrapped(detailMaximumWidth);
        if (m_detail->isHidden()) {
            m_detailOpacity->setOpacity(0);
            m_detail->show();
            fadeDetail(1);
        } else if (fadingOut()) {
            fadeDetail(1);
        }
        return;
    }
    if (!m_detail->isHidden() && !fadingOut())
        fadeDetail(0);
}

void ZezuzozLoadingView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Theme::editorBG.in(*this));
}
