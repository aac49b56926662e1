#include <TarvoZezuzoz/Views/Sessions/NativeTerminalToggle.h>

#include <TarvoZezuzoz/Models/Sessions/NativeDemoStep.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

NativeTerminalToggle::NativeTerminalToggle(SessionViewMode mode, AppState* state, QWidget* parent)
    : QWidget(parent), m_mode(mode), m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("nativeTerminalToggle"));
    setToolTip(tr("Show this session as a chat (Native) or as its terminal"));
    setAccessibleName(tr("View"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const SessionViewMode each : SessionViewModes::all) {
        auto* segment = new QToolButton;
        segment->setText(each == SessionViewMode::native ? tr("Native") : tr("Terminal"));
        segment->setObjectName(QString::fromUtf8(SessionViewModes::rawValue(each)));
        segment->setCheckable(true);
        segment->setAutoRaise(false);
        m_group->addButton(segment, int(each));
        row->addWidget(segment);
    }
    m_group->setExclusive(true);
    setMode(mode);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { choose(SessionViewMode(id)); });
    if (state)
        connect(&state->script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant& object) {
            const std::optional<QStringList> words = NativeDemoStep::step(name, object, QStringLiteral("mode"));
            if (!isVisible() || !words || words->size() < 2)
                return;
            const std::string word = words->at(1).toStdString();
            for (const SessionViewMode each : SessionViewModes::all)
                if (word == SessionViewModes::rawValue(each))
                    choose(each);
        });
}

void NativeTerminalToggle::setMode(SessionViewMode mode)
{
    m_mode = mode;
    segment(mode)->setChecked(true);
}

QAbstractButton* NativeTerminalToggle::segment(SessionViewMode mode) const
{
    return m_group->button(int(mode));
}

void NativeTerminalToggle::choose(SessionViewMode mode)
{
    setMode(mode);
    emit modeChosen(mode);
}
