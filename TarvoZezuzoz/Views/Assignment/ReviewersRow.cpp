#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Assignment/ReviewersRow.h>

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/Assignment/ReviewersPopover.h>
#include <TarvoZezuzoz/Components/BareButton.h>
#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Assignment/ReviewerRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

using namespace SymbolLiterals;

namespace {

constexpr int faceSize = 18;

// The mark on a face's bottom-trailing corner: a tick on a disc for approved, a dot for waiting.
class FaceMark final : public QWidget {
public:
    FaceMark(bool approved, QWidget* parent) : QWidget(parent), m_approved(approved)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(m_approved ? 10 : 7, m_approved ? 10 : 7);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF disc = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (!m_approved) {
            painter.setBrush(Theme::State::awaitingApproval.in(*this));
            painter.setPen(QPen(Theme::editorBG.in(*this), 1));
            painter.drawEllipse(disc);
            return;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::State::merged.in(*this));
        painter.drawEllipse(disc);
        painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const double w = disc.width();
        painter.drawPolyline(QPolygonF{QPointF(disc.left() + w * 0.27, disc.top() + w * 0.52), QPointF(disc.left() + w * 0.44, disc.top() + w * 0.7),
                                       QPointF(disc.left() + w * 0.74, disc.top() + w * 0.32)});
    }

private:
    bool m_approved;
};

QWidget* makeFace(const ReviewerFace& face, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("reviewerFace.") + QString::fromStdString(face.key));
    holder->setFixedSize(faceSize + 3, faceSize + 3);
    holder->setToolTip(QString::fromStdString(ReviewerRules::faceHelp(face)));
    auto* avatar = new AgentAvatar(face.person, faceSize, false, false, holder);
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    avatar->move(0, 0);
    auto* mark = new FaceMark(face.approved, holder);
    mark->setObjectName(face.approved ? QStringLiteral("reviewerFace.approved") : QStringLiteral("reviewerFace.waiting"));
    mark->move(holder->width() - mark->width(), holder->height() - mark->height());
    return holder;
}

} // namespace

ReviewersRow::ReviewersRow(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID)), m_row(new QHBoxLayout(this)),
      m_none(new ThemedLabel(QStringLiteral("None yet"), Theme::textMuted, Theme::font(12.5), this)), m_gear(new BareButton(this))
{
    setObjectName(QStringLiteral("ReviewersRow"));
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(6);
    m_none->setObjectName(QStringLiteral("reviewersRow.none"));
    m_row->addWidget(m_none);
    m_faces.emplace(*m_row, 1);
    m_gear->setObjectName(QStringLiteral("reviewersRow.gear"));
    m_gear->setFlat(true);
    m_gear->setCursor(Qt::PointingHandCursor);
    m_gear->setFixedSize(16, 16);
    m_gear->setToolTip(QStringLiteral("Request a review or plan approval"));
    auto* symbol = new SymbolView("gearshape"_symbol, Theme::textMuted, 11, m_gear);
    symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    symbol->setGeometry(m_gear->rect());
    m_row->addWidget(m_gear);
    m_row->addStretch(1);
    connect(m_gear, &QPushButton::clicked, this, &ReviewersRow::pick);
    const auto later = [this] { m_refreshCall.schedule(); };
    connect(&state.taskSource(), &TaskSource::tasksChanged, this, later);
    connect(&state.taskSource().changes(), &ChangeStream::tasksChanged, this, later);
    connect(&state.script(), &ScriptPlayer::posted, this, &ReviewersRow::demoPosted);
    refresh();
}

std::vector<std::string> ReviewersRow::faceKeys() const
{
    return m_faces->keys();
}

void ReviewersRow::refresh()
{
    m_refreshCall.cancel();
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    const std::vector<ReviewerFace> faces = task ? ReviewerRules::faces(*task) : std::vector<ReviewerFace>{};
    std::vector<std::string> keys;
    std::map<std::string, const ReviewerFace*> faceOf;
    for (const ReviewerFace& face : faces) {
        keys.push_back(m_faces->versioned(face.key, face));
        faceOf.emplace(keys.back(), &face);
    }
    m_faces->show(keys, [&](const std::string& key) { return makeFace(*faceOf.at(key), this); });
    m_none->setVisible(faces.empty());
    const bool gear = task && ReviewerRules::offersGear(*task);
    m_gear->setVisible(gear);
    if (!gear && m_popover)
        m_popover->close();
}

void ReviewersRow::pick()
{
    if (m_popover || m_gear->isHidden())
        return;
    m_popover = new ReviewersPopover(m_state, m_taskID, this);
    m_popover->setAttribute(Qt::WA_DeleteOnClose);
    Theme::followPalette(*m_popover, *this);
    // Headless snapshots draw the open popover where it hangs: from the gear, until it closes.
    HeadlessAnchor::record(*m_gear, m_gear->rect());
    connect(m_popover, &FilterPopover::closed, this, [this] { HeadlessAnchor::clearIfHeld(*m_gear, m_gear->rect()); });
    m_popover->showUnder(QRect(m_gear->mapToGlobal(QPoint(0, 0)), m_gear->size()));
}

void ReviewersRow::demoPosted(const QString& name, const QVariant& object)
{
    if (name == QLatin1String(demoOpen) && object.typeId() == QMetaType::QString && object.toString().toStdString() == m_taskID)
        pick();
}
