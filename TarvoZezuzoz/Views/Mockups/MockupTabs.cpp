#include "MockupTabs.h"

#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Models/Mockups/MockupsRules.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/SpringAnimation.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>

#include <cstddef>
#include <variant>

using namespace SymbolLiterals;

const QString MockupTabs::markerMotion = QStringLiteral("mockups.tabMarker");

// One mockup's tab: its kind, title, version from 2 on, and a dot in its status colour. The current
// tab is set in medium weight and the text colour; the marker under it is drawn by the row.
class MockupTabs::Tab final : public QAbstractButton {
public:
    Tab(const Face& face, QWidget* parent)
        : QAbstractButton(parent), m_terminal(face.terminal),
          m_version(face.version >= 2 ? QStringLiteral("v") + QString::number(face.version) : QString()),
          m_status(ThemeColor::of(MockupsRules::statusColor(face.status)))
    {
        setObjectName(QStringLiteral("mockups.tab"));
        setText(QString::fromStdString(face.title));
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setActive(false);
    }

    void setActive(bool active)
    {
        m_active = active;
        setProperty("active", active);
        setFont(Theme::font(12, active ? QFont::Medium : QFont::Normal));
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        int width = 10 + 11 + 5 + fontMetrics().horizontalAdvance(text()) + 5 + 6 + 10;
        if (!m_version.isEmpty())
            width += QFontMetrics(Theme::monospacedFont(10.5)).horizontalAdvance(m_version) + 5;
        return {width, 28};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = (m_active ? Theme::text : Theme::textMuted).in(*this);
        painter.drawPixmap(QPointF(10, (height() - 11) / 2.0),
                           Icons::pixmap(m_terminal ? "terminal"_symbol : "macwindow"_symbol, ink, 11, devicePixelRatioF()));
        double x = 26;
        painter.setPen(ink);
        painter.setFont(font());
        const double titleWidth = fontMetrics().horizontalAdvance(text());
        painter.drawText(QRectF(x, 0, titleWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        x += titleWidth + 5;
        if (!m_version.isEmpty()) {
            painter.setFont(Theme::monospacedFont(10.5));
            painter.setPen(Theme::textMuted.in(*this));
            const double versionWidth = QFontMetricsF(painter.font()).horizontalAdvance(m_version);
            painter.drawText(QRectF(x, 0, versionWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, m_version);
            x += versionWidth + 5;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_status.in(*this));
        painter.drawEllipse(QRectF(x, height() / 2.0 - 3, 6, 6));
    }

private:
    bool m_terminal;
    QString m_version;
    ThemeColor m_status;
    bool m_active = false;
};

MockupTabs::MockupTabs(Choose choose, QWidget* parent) : QWidget(parent), m_choose(std::move(choose)), m_row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("mockups.tabs"));
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(6);
}

MockupTabs::Face MockupTabs::faceOf(const Mockup& mockup)
{
    return {mockup.id, mockup.title, std::holds_alternative<Mockup::Terminal>(mockup.kind), mockup.version, mockup.status};
}

void MockupTabs::bind(const std::vector<Mockup>& mockups, const std::string& currentID)
{
    std::vector<Face> faces;
    faces.reserve(mockups.size());
    for (const Mockup& mockup : mockups)
        faces.push_back(faceOf(mockup));
    if (faces != m_faces)
        rebuild(faces);
    int current = -1;
    for (std::size_t index = 0; index < m_faces.size(); ++index)
        if (m_faces[index].id == currentID)
            current = int(index);
    markCurrent(current);
}

void MockupTabs::rebuild(const std::vector<Face>& faces)
{
    // A tab may be going under its own click: it goes once control is back in the event loop.
    for (Tab* tab : m_tabs) {
        m_row->removeWidget(tab);
        KeyedWidgets::letGo(tab);
    }
    m_tabs.clear();
    m_faces = faces;
    m_current = -1;
    delete SpringAnimation::running(*this, markerMotion);
    m_moved = 1;
    for (const Face& face : m_faces) {
        auto* tab = new Tab(face, this);
        connect(tab, &QAbstractButton::clicked, this, [this, id = face.id] { m_choose(id); });
        m_row->addWidget(tab);
        m_tabs.push_back(tab);
    }
}

// The marker leaves from wherever it is drawn now, so a choice made while it moves turns it round.
void MockupTabs::markCurrent(int current)
{
    if (current == m_current)
        return;
    const bool moves = m_current >= 0 && current >= 0;
    m_from = markerRect();
    for (std::size_t index = 0; index < m_tabs.size(); ++index)
        m_tabs[index]->setActive(int(index) == current);
    m_current = current;
    update();
    if (!moves) {
        delete SpringAnimation::running(*this, markerMotion);
        m_moved = 1;
        return;
    }
    m_moved = 0;
    SpringAnimation::replace(*this, markerMotion, Springs::quick, [this](double position) {
        m_moved = position;
        update();
    });
}

QRectF MockupTabs::restingRect() const
{
    return m_current >= 0 ? QRectF(m_tabs[std::size_t(m_current)]->geometry()) : QRectF();
}

// Drawn between the place it left and the current tab's, which the row may still be laying out.
QRectF MockupTabs::markerRect() const
{
    const QRectF to = restingRect();
    if (m_moved == 1 || to.isEmpty())
        return to;
    const auto along = [this](double from, double target) { return from + (target - from) * m_moved; };
    return QRectF(QPointF(along(m_from.left(), to.left()), along(m_from.top(), to.top())),
                  QPointF(along(m_from.right(), to.right()), along(m_from.bottom(), to.bottom())));
}

void MockupTabs::paintEvent(QPaintEvent*)
{
    const QRectF marker = markerRect();
    if (marker.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintCardSurface(painter, marker, *this, 7, Theme::cardBG, Theme::stroke);
}
