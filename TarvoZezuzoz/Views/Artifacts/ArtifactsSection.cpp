#include "ArtifactsSection.h"

#include "ArtifactViewer.h"

#include <TarvoZezuzoz/Components/Layout/FlowLayout.h>
#include <TarvoZezuzoz/Models/Artifacts/ArtifactFiles.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskSections.h>

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <tuple>

namespace {

// One artifact's chip: its kind's symbol, its title and, from version 2, "v2".
class ArtifactChip final : public QAbstractButton {
public:
    ArtifactChip(const Wire::Artifact& artifact, bool active, QWidget* parent)
        : QAbstractButton(parent),
          m_symbol(Icons::find(ArtifactFiles::symbolName(artifact.kind)).value_or(Symbol{})),
          m_version(artifact.version >= 2 ? QStringLiteral("v") + QString::number(artifact.version) : QString()),
          m_active(active)
    {
        setObjectName(QStringLiteral("artifacts.chip"));
        setText(QString::fromStdString(artifact.title));
        setToolTip(QString::fromStdString(artifact.summary.value_or(artifact.title)));
        setFont(Theme::font(12, active ? QFont::Medium : QFont::Normal));
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setProperty("active", active);
    }

    QSize sizeHint() const override
    {
        int width = 20 + 11 + 5 + fontMetrics().horizontalAdvance(text());
        if (!m_version.isEmpty())
            width += 5 + QFontMetrics(Theme::monospacedFont(10.5)).horizontalAdvance(m_version);
        return {width, 28};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        if (m_active)
            painter.fillPath(shape, Theme::cardBG.in(*this));
        QColor border = Theme::stroke.in(*this);
        if (!m_active)
            border.setAlphaF(border.alphaF() / 2);
        painter.setPen(QPen(border, 1));
        painter.drawPath(shape);
        const QColor ink = (m_active ? Theme::text : Theme::textMuted).in(*this);
        painter.drawPixmap(QPointF(10, (height() - 11) / 2.0), Icons::pixmap(m_symbol, ink, 11, devicePixelRatioF()));
        double x = 10 + 11 + 5;
        painter.setPen(ink);
        painter.setFont(font());
        const double titleWidth = fontMetrics().horizontalAdvance(text());
        painter.drawText(QRectF(x, 0, titleWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        if (m_version.isEmpty())
            return;
        x += titleWidth + 5;
        painter.setFont(Theme::monospacedFont(10.5));
        painter.setPen(Theme::textMuted.in(*this));
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, m_version);
    }

private:
    Symbol m_symbol;
    QString m_version;
    bool m_active;
};

std::string lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

ArtifactsSection::ArtifactsSection(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID))
{
    setObjectName(QStringLiteral("ArtifactsSection"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* chips = new QWidget(content);
    chips->setObjectName(QStringLiteral("artifacts.chips"));
    auto* flow = new FlowLayout(chips);
    flow->setSpacing(6);
    column->addWidget(chips);
    m_chips.emplace(*flow);
    m_viewer.emplace(*column, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TaskSection(tr("Artifacts"), content, this));
    if (const ZezuzozTask* task = m_state.taskSource().task(m_taskID))
        if (const auto remembered = m_state.appDefaults().string("artifact"))
            m_selected = titled(task->artifacts, *remembered);
    m_later = std::make_unique<CoalescedCall>(*this, [this] { refresh(); });
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, [this] { m_later->schedule(); });
    refresh();
}

ArtifactsSection::~ArtifactsSection() = default;

std::optional<Wire::Artifact> ArtifactsSection::shown(const std::vector<Wire::Artifact>& artifacts, const std::optional<std::string>& selected)
{
    if (selected)
        for (const Wire::Artifact& artifact : artifacts)
            if (artifact.id == *selected)
                return artifact;
    if (artifacts.empty())
        return std::nullopt;
    return artifacts.back();
}

std::optional<std::string> ArtifactsSection::titled(const std::vector<Wire::Artifact>& artifacts, const std::string& title)
{
    for (const Wire::Artifact& artifact : artifacts)
        if (lowered(artifact.title) == lowered(title))
            return artifact.id;
    return std::nullopt;
}

void ArtifactsSection::choose(const std::string& artifactID)
{
    m_selected = artifactID;
    refresh();
}

ArtifactViewer* ArtifactsSection::viewer() const
{
    const auto keys = m_viewer->keys();
    return keys.empty() ? nullptr : qobject_cast<ArtifactViewer*>(m_viewer->part(keys.front()));
}

void ArtifactsSection::refresh()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    const std::vector<Wire::Artifact> artifacts = task ? task->artifacts : std::vector<Wire::Artifact>{};
    const std::optional<Wire::Artifact> onShow = shown(artifacts, m_selected);
    // Shown and hidden in its page; a section standing alone is shown by whoever holds it.
    if (!onShow)
        hide();
    else if (parentWidget())
        show();
    std::vector<std::string> keys;
    for (const Wire::Artifact& artifact : artifacts)
        keys.push_back(m_chips->versioned("chip:" + artifact.id,
                                          std::make_tuple(artifact.title, artifact.summary, artifact.version, artifact.kind.rawValue(),
                                                          onShow && onShow->id == artifact.id)));
    m_chips->show(keys, [&](const std::string& key) -> QWidget* {
        const std::size_t index = std::size_t(std::find(keys.begin(), keys.end(), key) - keys.begin());
        const Wire::Artifact& artifact = artifacts[index];
        auto* chip = new ArtifactChip(artifact, onShow && onShow->id == artifact.id, this);
        const std::string id = artifact.id;
        connect(chip, &QAbstractButton::clicked, this, [this, id] { choose(id); });
        return chip;
    });
    std::vector<std::string> viewerKeys;
    if (onShow)
        viewerKeys.push_back("viewer:" + onShow->id);
    m_viewer->show(viewerKeys, [&](const std::string&) -> QWidget* { return new ArtifactViewer(m_state, *onShow, this); });
    if (ArtifactViewer* shownViewer = viewer(); shownViewer && onShow)
        shownViewer->bind(*onShow);
}
