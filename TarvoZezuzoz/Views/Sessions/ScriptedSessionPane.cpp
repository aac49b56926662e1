#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Sessions/ScriptedSessionPane.h>

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/Avatar/Facepile.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/Terminal/Term.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/Sessions/SessionScript.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

constexpr double systemLineSize = 11.5;
constexpr double chipRadius = 6;
constexpr int chipHeight = 26;
constexpr double answeredOpacity = 0.6;

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

ThemeColor termColor(QColor color, double opacity = 1)
{
    const Rgba rgba{color.redF(), color.greenF(), color.blueF(), color.alphaF() * opacity};
    return {rgba, rgba};
}

QFont termFont(bool bold = false)
{
    QFont font = Term::font();
    font.setBold(bold);
    return font;
}

QFont paneTerminalFont(double size)
{
    QFont font = Term::font();
    font.setPointSizeF(size);
    return font;
}

QHBoxLayout* row(QWidget* owner, int spacing, QMargins margins = {})
{
    auto* layout = new QHBoxLayout(owner);
    layout->setSpacing(spacing);
    layout->setContentsMargins(margins);
    return layout;
}

// A rounded box behind a line: a fill, an outline, or both, drawn at an opacity of its own.
class LineBox final : public QWidget {
public:
    struct Look {
        QColor fill = Qt::transparent;
        QColor border = Qt::transparent;
        double borderWidth = 0;
        double radius = 0;
        double opacity = 1;
    };

    explicit LineBox(Look look) : m_look(look) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(m_look.opacity);
        const double inset = m_look.borderWidth / 2;
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_look.radius, m_look.radius);
        painter.fillPath(shape, m_look.fill);
        if (m_look.borderWidth > 0)
            painter.strokePath(shape, QPen(m_look.border, m_look.borderWidth));
    }

private:
    Look m_look;
};

// A small button of the title bar that shows one symbol and says what it does on hover.
class IconButton final : public QAbstractButton {
public:
    IconButton(Symbol symbol, const QString& help, const char* name)
    {
        setObjectName(QLatin1String(name));
        setToolTip(help);
        setFixedSize(26, 26);
        setCursor(Qt::PointingHandCursor);
        auto* layout = row(this, 0);
        auto* view = new SymbolView(symbol, termColor(Term::dim), 12);
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(view, 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override {}
};

// A rounded chip with a title; a primary chip is filled with the terminal's violet.
class ChipButton final : public QAbstractButton {
public:
    ChipButton(const QString& title, bool primary, const char* name) : m_primary(primary)
    {
        setObjectName(QLatin1String(name));
        setText(title);
        setFont(Theme::font(12, QFont::DemiBold));
        setFixedHeight(chipHeight);
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 20, chipHeight}; }
    // Its words are what it does: the row's labels give up room before it does.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), chipRadius, chipRadius);
        painter.fillPath(shape, m_primary ? Term::violet : QColor(255, 255, 255, 23));
        painter.setPen(m_primary ? QColor(Qt::white) : Term::text);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool m_primary;
};

// One option of the agent's question, clickable over its whole row.
class OptionRow final : public QAbstractButton {
public:
    OptionRow(std::size_t index, const std::string& option, bool highlighted, bool open)
    {
        setObjectName(QStringLiteral("questionOption"));
        setText(qs(option));
        setCursor(open ? Qt::PointingHandCursor : Qt::ArrowCursor);
        auto* layout = row(this, 8);
        const ThemeColor violet = termColor(Term::violet);
        auto* mark = ThemedLabel::line(highlighted ? QStringLiteral("\u276F") : QStringLiteral(" "), violet, termFont(), nullptr,
                                       QStringLiteral("optionMark"));
        auto* title = ThemedLabel::wrapped(QString::number(index + 1) + QStringLiteral(". ") + text(), highlighted ? violet : termColor(Term::text),
                                           termFont(), nullptr, QStringLiteral("optionText"));
        for (QWidget* part : {static_cast<QWidget*>(mark), static_cast<QWidget*>(title)}) {
            // A button hands its children its button-text role; these labels keep their own colour.
            part->setForegroundRole(QPalette::WindowText);
            part->setAttribute(Qt::WA_TransparentForMouseEvents);
            layout->addWidget(part);
        }
        // The option's words take the row's width, wrapping only where the row ends.
        layout->setStretchFactor(title, 1);
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {}
};

QKeySequence takeWheelKeys()
{
    return QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_T);
}

Symbol machineSymbol(Machine::Kind kind)
{
    switch (kind) {
    case Machine::Kind::desktop:
        return "macstudio"_symbol;
    case Machine::Kind::mini:
        return "macmini"_symbol;
    case Machine::Kind::laptop:
        break;
    }
    return "laptopcomputer"_symbol;
}

QWidget* liveMark()
{
    auto* live = new QWidget;
    auto* liveRow = row(live, 6);
    // The pane is a terminal, dark in either scheme, so the app's colours take their dark member.
    const QColor green = Theme::State::merged.in(Scheme::dark);
    auto* dot = new LineBox({green, Qt::transparent, 0, 3.5});
    dot->setFixedSize(7, 7);
    liveRow->addWidget(dot);
    liveRow->addWidget(
        ThemedLabel::line(QCoreApplication::translate("ScriptedSessionPane", "LIVE"), termColor(green), Theme::font(10.5, QFont::Bold)));
    return live;
}

QWidget* machineLabel(const Machine& machine)
{
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("machineLabel"));
    auto* machineRow = row(holder, 4);
    machineRow->addWidget(new SymbolView(machineSymbol(machine.kind), termColor(Term::text), 12));
    machineRow->addWidget(ThemedLabel::elided(qs(machine.id), termColor(Term::text), paneTerminalFont(12), nullptr, QStringLiteral("machineName")));
    return holder;
}

std::string agentName(const ZezuzozTask& task, const char* fallback)
{
    return task.agent ? task.agent->name : std::string(fallback);
}

QWidget* ruled(const QString& text)
{
    auto* holder = new QWidget;
    auto* layout = row(holder, 8, {0, 8, 0, 8});
    const auto rule = [] {
        auto* line = new LineBox({termColor(Term::violet, 0.5).dark.toQColor()});
        line->setFixedHeight(1);
        return line;
    };
    auto* lead = rule();
    lead->setFixedWidth(30);
    layout->addWidget(lead, 0, Qt::AlignVCenter);
    layout->addWidget(ThemedLabel::line(text, termColor(Term::violet), paneTerminalFont(systemLineSize), nullptr, QStringLiteral("systemLine")));
    layout->addWidget(rule(), 1, Qt::AlignVCenter);
    return holder;
}

QWidget* wrapped(QWidget* inner, QMargins outside)
{
    auto* holder = new QWidget;
    auto* layout = row(holder, 0, outside);
    layout->addWidget(inner);
    return holder;
}

QWidget* prefixed(const QString& mark, QColor markColor, const QString& text, const char* name, QMargins margins, bool wraps)
{
    auto* holder = new QWidget;
    auto* layout = row(holder, 8, margins);
    layout->addWidget(ThemedLabel::line(mark, termColor(markColor), termFont()), 0, Qt::AlignTop);
    auto* body = ThemedLabel::line(text, termColor(Term::text), termFont(), nullptr, name);
    body->setWordWrap(wraps);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(body, 1);
    return holder;
}

QWidget* diffLine(const std::string& text, QColor color, const char* name)
{
    QColor fill = color;
    fill.setAlphaF(0.09f);
    auto* box = new LineBox({fill});
    auto* layout = row(box, 0);
    layout->addWidget(ThemedLabel::line(QStringLiteral("     ") + qs(text), termColor(color), termFont(), nullptr, name), 1);
    return box;
}

QWidget* textLine(const TermLine::Text& line)
{
    using K = TermLine::Kind;
    switch (line.kind) {
    case K::banner: {
        QColor border = Term::orange;
        border.setAlphaF(0.5f);
        auto* box = new LineBox({Qt::transparent, border, 1, 6});
        auto* layout = row(box, 8, {12, 8, 12, 8});
        layout->addWidget(ThemedLabel::line(QStringLiteral("\u273B"), termColor(Term::orange), termFont()));
        layout->addWidget(ThemedLabel::elided(qs(line.text), termColor(Term::dim), termFont(), nullptr, QStringLiteral("bannerLine")));
        layout->addStretch();
        return wrapped(box, {0, 0, 0, 8});
    }
    case K::user: {
        auto* box = new LineBox({QColor(255, 255, 255, 13), Qt::transparent, 0, 4});
        auto* layout = row(box, 0);
        layout->addWidget(prefixed(QStringLiteral(">"), Term::dim, qs(line.text), "userLine", {8, 6, 8, 6}, true));
        return wrapped(box, {0, 4, 0, 4});
    }
    case K::assistant:
        return prefixed(QStringLiteral("\u23FA"), Term::text, qs(line.text), "assistantLine", {0, 6, 0, 0}, true);
    case K::output:
        return ThemedLabel::line(qs(line.text), termColor(Term::dim), termFont(), nullptr, QStringLiteral("outputLine"));
    case K::added:
        return diffLine(line.text, Term::green, "addedLine");
    case K::removed:
        return diffLine(line.text, Term::red, "removedLine");
    case K::system:
        return ruled(qs(line.text));
    }
    return nullptr;
}

QWidget* toolLine(const TermLine::Tool& tool)
{
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("toolLine"));
    auto* layout = row(holder, 0, {0, 6, 0, 0});
    layout->addWidget(ThemedLabel::line(QStringLiteral("\u23FA "), termColor(Term::green), termFont()));
    layout->addWidget(ThemedLabel::line(qs(tool.name), termColor(Term::text), termFont(true), nullptr, QStringLiteral("toolName")));
    layout->addWidget(ThemedLabel::line(QStringLiteral("(") + qs(tool.detail) + QStringLiteral(")"), termColor(Term::text), termFont(), nullptr,
                                        QStringLiteral("toolDetail")));
    layout->addStretch();
    return holder;
}

} // namespace

ScriptedSessionPane::ScriptedSessionPane(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID))
{
    setObjectName(QStringLiteral("scriptedSessionPane"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(0);
    m_screen = new QScrollArea;
    m_screen->setObjectName(QStringLiteral("sessionScreen"));
    m_screen->setWidgetResizable(true);
    m_screen->setFrameShape(QFrame::NoFrame);
    m_screen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_screen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette screenPalette = m_screen->palette();
    screenPalette.setColor(QPalette::Window, Term::bg);
    m_screen->setPalette(screenPalette);
    m_screen->viewport()->setAutoFillBackground(true);
    m_screen->viewport()->setPalette(screenPalette);
    m_screen->viewport()->installEventFilter(this);
    // New lines arrive at the bottom, so the screen follows them there.
    connect(m_screen->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this](int, int maximum) { m_screen->verticalScrollBar()->setValue(maximum); });
    m_layout->addWidget(m_screen, 1);
    // One shortcut for the pane's life: the chip it stands for comes and goes with every build.
    auto* shortcut = new QShortcut(takeWheelKeys(), this);
    connect(shortcut, &QShortcut::activated, this, [this] {
        if (auto* take = findChild<QAbstractButton*>(QStringLiteral("takeWheel")))
            take->click();
    });
    connect(&m_state.taskSource(), &TaskSource::tasksChanged, this, &ScriptedSessionPane::scheduleRebuild);
    for (auto signal : {&DemoOrganisation::sessionsChanged, &DemoOrganisation::machinesChanged})
        connect(&m_state.demo(), signal, this, &ScriptedSessionPane::scheduleRebuild);
    rebuild();
}

void ScriptedSessionPane::flush()
{
    if (m_dirty)
        rebuild();
}

void ScriptedSessionPane::scheduleRebuild()
{
    if (std::exchange(m_dirty, true))
        return;
    QTimer::singleShot(0, this, &ScriptedSessionPane::flush);
}

void ScriptedSessionPane::rebuild()
{
    m_dirty = false;
    // The prompt keeps the focus it had across a build, and takes it when it was asked for.
    const bool focusField = std::exchange(m_focusAsked, false) || (m_field && m_field->hasFocus());
    const ZezuzozTask* found = m_state.taskSource().task(m_taskID);
    ZezuzozTask task = found ? *found : ZezuzozTask{};
    task.id = m_taskID;
    m_field = nullptr;
    delete m_top;
    delete m_bottom;
    m_top = titleBar(task);
    m_bottom = statusLine(task);
    m_layout->insertWidget(0, m_top);
    m_layout->addWidget(m_bottom);
    m_screen->setWidget(screenContent(task));
    if (m_field && focusField)
        m_field->setFocus();
    update();
}

QWidget* ScriptedSessionPane::titleBar(const ZezuzozTask& task)
{
    auto* bar = new LineBox({Term::chrome});
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setFixedHeight(titleBarHeight);
    auto* layout = row(bar, 10, {14, 0, 14, 0});
    const std::string cli = SessionScript::agentCommand(task);
    const SessionScript::Placement where = m_state.demo().sessionPlacement(task.id);

    layout->addWidget(liveMark());
    if (where.machine)
        layout->addWidget(machineLabel(*where.machine));
    layout->addWidget(ThemedLabel::elided(qs("tmux · tarvo:" + SessionScript::lowerID(task.id) + " · " + cli), termColor(Term::dim),
                                          paneTerminalFont(12), nullptr, QStringLiteral("tmuxTitle")));
    auto* latency = ThemedLabel::line(QStringLiteral("38 ms"), termColor(Term::dim), paneTerminalFont(11), nullptr, QStringLiteral("latency"));
    latency->setToolTip(tr("Relayed through %1").arg(QStringLiteral("relay-fra1.tarvo.dev")));
    layout->addWidget(latency);
    layout->addStretch(1);

    const std::vector<Agent> watchers = SessionScript::watchers(task);
    auto* faces = new Facepile(watchers, 20, termColor(Term::chrome));
    faces->setObjectName(QStringLiteral("watchers"));
    layout->addWidget(faces);
    layout->addWidget(ThemedLabel::elided(qs(SessionScript::watchingText(watchers.size())), termColor(Term::dim), Theme::font(11.5), nullptr,
                                          QStringLiteral("watching")));
    layout->addWidget(driverChip(task));

    const std::string command = SessionScript::attachCommand(where.machine ? where.machine->id : std::string(), task.id);
    auto* copy = new IconButton("doc.on.doc"_symbol, tr("Copy attach command: %1").arg(qs(command)), "copyAttach");
    connect(copy, &QAbstractButton::clicked, this, &ScriptedSessionPane::copyAttachCommand);
    layout->addWidget(copy);
    auto* popOut = new IconButton("arrow.up.forward.app"_symbol, tr("Pop out into its own window"), "popOut");
    connect(popOut, &QAbstractButton::clicked, this,
            [this] { m_state.showToast(tr("Pop-out windows aren't mocked up yet").toStdString(), "macwindow", Palette::accent); });
    layout->addWidget(popOut);
    return bar;
}

QWidget* ScriptedSessionPane::driverChip(const ZezuzozTask& task)
{
    auto* chip = new QWidget;
    chip->setObjectName(QStringLiteral("driverChip"));
    auto* layout = row(chip, 8);
    if (m_state.demo().iDrive(task.id)) {
        layout->addWidget(new SymbolView("keyboard.fill"_symbol, termColor(Term::violet), 10));
        layout->addWidget(
            ThemedLabel::line(tr("You're driving"), termColor(Term::violet), Theme::font(11.5, QFont::DemiBold), nullptr, QStringLiteral("driving")));
        auto* handBack = new ChipButton(tr("Hand back to %1").arg(qs(agentName(task, "agent"))), true, "handBack");
        connect(handBack, &QAbstractButton::clicked, this, [this] { m_state.demo().handBack(m_taskID); });
        layout->addWidget(handBack);
        return chip;
    }
    if (task.agent) {
        layout->addWidget(new AgentAvatar(*task.agent, 16));
        layout->addWidget(ThemedLabel::elided(tr("%1 driving").arg(qs(task.agent->name)), termColor(Term::text), Theme::font(11.5, QFont::Medium),
                                              nullptr, QStringLiteral("driving")));
    }
    const SessionScript::Placement where = m_state.demo().sessionPlacement(task.id);
    if (SessionScript::canDrive(task, where, ZezuzozData::me())) {
        auto* take = new ChipButton(tr("Take the wheel"), false, "takeWheel");
        take->setToolTip(takeWheelKeys().toString(QKeySequence::NativeText));
        connect(take, &QAbstractButton::clicked, this, &ScriptedSessionPane::takeWheelAndFocus);
        layout->addWidget(take);
        return chip;
    }
    auto* watchOnly = new QWidget;
    watchOnly->setObjectName(QStringLiteral("watchOnly"));
    const std::string owner = where.machine ? where.machine->owner.firstName() : tr("someone").toStdString();
    watchOnly->setToolTip(tr("This runs in %1's personal slot. Only they can type here.").arg(qs(owner)));
    auto* watchRow = row(watchOnly, 4);
    watchRow->addWidget(new SymbolView("lock"_symbol, termColor(Term::dim), 11));
    watchRow->addWidget(ThemedLabel::line(tr("Watch only"), termColor(Term::dim), Theme::font(11.5)));
    layout->addWidget(watchOnly);
    return chip;
}

QWidget* ScriptedSessionPane::screenContent(const ZezuzozTask& task)
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("sessionLines"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(5);
    std::vector<TermLine> lines = SessionScript::transcript(task, SessionScript::agentCommand(task));
    if (const auto added = m_state.demo().sessionLines().find(m_taskID); added != m_state.demo().sessionLines().end())
        lines.insert(lines.end(), added->second.begin(), added->second.end());
    for (const TermLine& line : lines)
        column->addWidget(lineRow(line, task));
    column->addWidget(promptLine(task));
    column->addStretch(1);
    return content;
}

QWidget* ScriptedSessionPane::lineRow(const TermLine& line, const ZezuzozTask& task)
{
    if (const auto* text = std::get_if<TermLine::Text>(&line.line))
        return textLine(*text);
    if (const auto* tool = std::get_if<TermLine::Tool>(&line.line))
        return toolLine(*tool);
    return questionBox(line, task);
}

QWidget* ScriptedSessionPane::questionBox(const TermLine& line, const ZezuzozTask& task)
{
    const auto& question = std::get<TermLine::Question>(line.line);
    const bool open = task.question.has_value();
    QColor border = Term::violet;
    border.setAlphaF(open ? 0.6f : 0.25f);
    auto* box = new LineBox({Qt::transparent, border, 1, 6});
    box->setObjectName(QLatin1String(open ? "questionOpen" : "questionAnswered"));
    if (!open) {
        auto* faded = new QGraphicsOpacityEffect(box);
        faded->setOpacity(answeredOpacity);
        box->setGraphicsEffect(faded);
    }
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    column->addWidget(ThemedLabel::wrapped(qs(question.text), termColor(Term::text), termFont(true), nullptr, QStringLiteral("questionText")));
    for (std::size_t i = 0; i < question.options.size(); ++i) {
        auto* option = new OptionRow(i, question.options[i], open && i == 0, open);
        connect(option, &QAbstractButton::clicked, this, [this, text = question.options[i]] { choose(text); });
        column->addWidget(option);
    }
    if (open) {
        const QString hint = m_state.demo().iDrive(m_taskID) ? tr("Enter to confirm · Esc to cancel") : tr("Take the wheel (or click an option) to answer here");
        column->addWidget(ThemedLabel::line(hint, termColor(Term::dim), paneTerminalFont(systemLineSize), nullptr, QStringLiteral("questionHint")));
    }
    return wrapped(box, {0, 8, 0, 8});
}

QWidget* ScriptedSessionPane::promptLine(const ZezuzozTask& task)
{
    const bool driving = m_state.demo().iDrive(task.id);
    QColor border = driving ? Term::violet : Term::border;
    if (driving)
        border.setAlphaF(0.6f);
    auto* box = new LineBox({Qt::transparent, border, 1, 6});
    box->setObjectName(QStringLiteral("promptLine"));
    box->setFixedHeight(promptLineHeight);
    auto* layout = row(box, 8, {10, 0, 10, 0});
    layout->addWidget(ThemedLabel::line(QStringLiteral(">"), termColor(driving ? Term::text : Term::dim), termFont()));
    if (driving) {
        m_field = new QLineEdit(m_input);
        m_field->setObjectName(QStringLiteral("promptField"));
        m_field->setFrame(false);
        m_field->setFont(termFont());
        m_field->setPlaceholderText(tr("Type to %1\u2026").arg(qs(agentName(task, "the agent"))));
        QPalette colours = m_field->palette();
        colours.setColor(QPalette::Base, Qt::transparent);
        colours.setColor(QPalette::Text, Term::text);
        colours.setColor(QPalette::PlaceholderText, Term::dim);
        m_field->setPalette(colours);
        connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) { m_input = text; });
        connect(m_field, &QLineEdit::returnPressed, this, [this] {
            const std::string text = m_input.toStdString();
            m_input.clear();
            if (m_field)
                m_field->clear();
            m_state.demo().sendToSession(m_taskID, text);
        });
        layout->addWidget(m_field, 1);
    } else {
        const bool canDrive = SessionScript::canDrive(task, m_state.demo().sessionPlacement(task.id), ZezuzozData::me());
        layout->addWidget(ThemedLabel::line(canDrive ? tr("Watching. Take the wheel to type.") : tr("Watching."), termColor(Term::dim), termFont(),
                                            nullptr, QStringLiteral("promptWatching")));
        layout->addStretch(1);
    }
    return wrapped(box, {0, 12, 0, 0});
}

QWidget* ScriptedSessionPane::statusLine(const ZezuzozTask& task)
{
    auto* bar = new LineBox({Term::chrome});
    bar->setObjectName(QStringLiteral("statusLine"));
    bar->setFixedHeight(statusLineHeight);
    auto* layout = row(bar, 0);
    const QFont font = paneTerminalFont(systemLineSize);
    auto* name = ThemedLabel::line(QStringLiteral(" [tarvo] "), termColor(Term::bg), font, nullptr, QStringLiteral("statusName"));
    name->setAutoFillBackground(true);
    QPalette green = name->palette();
    green.setColor(QPalette::Window, Term::green);
    name->setPalette(green);
    layout->addWidget(name);
    layout->addWidget(ThemedLabel::line(qs(" 0:" + SessionScript::agentCommand(task) + "* "), termColor(Term::text), font, nullptr,
                                        QStringLiteral("statusWindow")));
    layout->addWidget(ThemedLabel::line(QStringLiteral(" 1:shell "), termColor(Term::dim), font));
    layout->addWidget(ThemedLabel::line(QStringLiteral(" 2:logs "), termColor(Term::dim), font));
    layout->addStretch(1);
    const SessionScript::Placement where = m_state.demo().sessionPlacement(task.id);
    const std::string machine = where.machine ? where.machine->id : std::string();
    layout->addWidget(ThemedLabel::elided(qs(machine + " · " + SessionScript::lowerID(task.id) + " · 00:41 "), termColor(Term::dim), font, nullptr,
                                          QStringLiteral("statusRight")));
    return bar;
}

void ScriptedSessionPane::takeWheelAndFocus()
{
    // The chip is rebuilt away by this change, so the prompt takes focus when the pane is next built.
    m_focusAsked = true;
    m_state.demo().takeWheel(m_taskID);
}

void ScriptedSessionPane::choose(const std::string& option)
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (!task || !task->question)
        return;
    if (!m_state.demo().iDrive(m_taskID)) {
        if (!SessionScript::canDrive(*task, m_state.demo().sessionPlacement(m_taskID), ZezuzozData::me()))
            return;
        m_state.demo().takeWheel(m_taskID);
    }
    m_state.demo().answerInSession(m_taskID, option);
}

// The command goes on the clipboard exactly as the button's help shows it.
void ScriptedSessionPane::copyAttachCommand()
{
    const SessionScript::Placement where = m_state.demo().sessionPlacement(m_taskID);
    const std::string command = SessionScript::attachCommand(where.machine ? where.machine->id : std::string(), m_taskID);
    QGuiApplication::clipboard()->setText(qs(command));
    m_state.showToast(tr("Copied the tmux attach command").toStdString(), "doc.on.doc", Palette::accent);
}

void ScriptedSessionPane::focusPrompt()
{
    if (m_field)
        m_field->setFocus();
}

void ScriptedSessionPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool driving = m_state.demo().iDrive(m_taskID);
    const double width = driving ? 1.5 : 1;
    QColor border = driving ? Theme::State::planning.in(Scheme::dark) : Term::border;
    if (driving)
        border.setAlphaF(0.7f);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2), cornerRadius, cornerRadius);
    painter.fillPath(shape, Term::chrome);
    painter.strokePath(shape, QPen(border, width));
}

bool ScriptedSessionPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_screen->viewport() && event->type() == QEvent::MouseButtonPress && m_state.demo().iDrive(m_taskID))
        focusPrompt();
    return QWidget::eventFilter(watched, event);
}
