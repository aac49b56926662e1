#include <TarvoZezuzoz/Views/Machines/AddMachineSheet.h>

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/CardFrame.h>
#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/Terminal/Term.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozMachines.h>
#include <TarvoZezuzoz/Live/ZezuzozRequests.h>
#include <TarvoZezuzoz/Models/Machines/EnrolmentExpiry.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>

#include <QButtonGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <tuple>

using namespace SymbolLiterals;
using namespace std::chrono_literals;

// Named rather than anonymous: the views build in batches, where another file's helpers may share a name.
namespace addmachineparts {

constexpr int sheetWidth = 560;
// The commands' text on the terminal's background, whatever the app's scheme.
constexpr ThemeColor commandText = ThemeColor::hex(0xD8DCE3, 0xD8DCE3);
const QColor copyIcon{144, 150, 160};

// The terminal's own background, whatever the app's scheme.
const ThemeColor terminalFill {Rgba {Term::bg.redF(), Term::bg.greenF(), Term::bg.blueF(), 1},
                               Rgba {Term::bg.redF(), Term::bg.greenF(), Term::bg.blueF(), 1}};

ThemeColor faded(ThemeColor colour, double alpha)
{
    colour.light.alpha = alpha;
    colour.dark.alpha = alpha;
    return colour;
}

// One entry of the method switch: a flat segment, filled and in the text colour while it is the chosen one.
class Segment final : public QAbstractButton {
public:
    Segment(const QString& title, QWidget* parent) : QAbstractButton(parent)
    {
        setText(title);
        setCheckable(true);
        setFont(Theme::font(12.5, QFont::Medium));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 28, 28}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isChecked()) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
            painter.fillPath(shape, Theme::cardBG.in(*this));
            painter.setPen(QPen(Theme::stroke.in(*this), 1));
            painter.drawPath(shape);
        }
        painter.setPen((isChecked() ? Theme::text : Theme::textMuted).in(*this));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// Terminal text is there to be copied, and starts at the terminal's top left.
ThemedLabel* asTerminalText(ThemedLabel* label)
{
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// Parts made while the sheet is on screen would show only on the next turn of the event loop, after
// the sheet has taken its size; showing them now lets the size count them.
void showParts(QWidget& parent)
{
    for (QWidget* part : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        part->show();
}

void clear(QLayout& layout)
{
    while (QLayoutItem* item = layout.takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Out of the tree at once, so that nothing finds the old parts; deleted once its events are done.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        if (QLayout* inner = item->layout())
            clear(*inner);
        delete item;
    }
}

}  // namespace addmachineparts

std::optional<AddMachineSheet::Method> AddMachineSheet::methodFromRaw(const QString& raw)
{
    if (raw == QLatin1String("shell"))
        return Method::shell;
    if (raw == QLatin1String("cloudInit"))
        return Method::cloudInit;
    return std::nullopt;
}

QString AddMachineSheet::raw(Method method)
{
    return method == Method::shell ? QStringLiteral("shell") : QStringLiteral("cloudInit");
}

AddMachineSheet::AddMachineSheet(Method method, ZezuzozRecords& factory, Clock& clock, std::optional<QString> runner,
    QWidget* parent)
    : QDialog(parent), m_method(method), m_factory(factory), m_clock(clock), m_runner(std::move(runner))
{
    setObjectName(QStringLiteral("AddMachineSheet"));
    setWindowTitle(QStringLiteral("Add a machine"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(addmachineparts::sheetWidth);
    if (m_factory.isSignedIn()) {
        m_codes = std::make_unique<EnrolmentCodes>(m_factory.requests());
        connect(m_codes.get(), &EnrolmentCodes::codeChanged, this, [this] {
            syncCloudInit();
            rebuild();
        });
        connect(m_codes.get(), &EnrolmentCodes::snippetChanged, this, &AddMachineSheet::rebuildMethodSection);
    }
    connect(&m_runner, &LocalRunner::step, this, [this](const QString& text) {
        m_thisComputer = text + QStringLiteral("…");
        rebuildThisComputer();
    });
    connect(&m_runner, &LocalRunner::finished, this, &AddMachineSheet::addFinished);
    build();
    newCode();
    tickEverySecond();
}

AddMachineSheet* AddMachineSheet::forApp(AppState& state, Method method, QWidget* parent)
{
    return new AddMachineSheet(method, state.factory(), state.clock(), LocalRunner::forThisApp(), parent);
}

AddMachineSheet::~AddMachineSheet() = default;

void AddMachineSheet::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(18);
    column->addWidget(new ThemedLabel(QStringLiteral("Add a machine"), Theme::text, Theme::font(20, QFont::DemiBold), this));

    m_thisComputerRow = new CardFrame(10, Theme::fill, Theme::stroke, this);
    m_thisComputerRow->setObjectName(QStringLiteral("addMachine.thisComputer"));
    new QHBoxLayout(m_thisComputerRow);
    column->addWidget(m_thisComputerRow);

    m_errorAbove = ThemedLabel::wrapped(QString(), Theme::State::cancelled, Theme::monospacedFont(12), this);
    m_errorAbove->setObjectName(QStringLiteral("addMachine.errorAbove"));
    m_errorAbove->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_errorAbove);

    auto* switchTrack = new CardFrame(9, Theme::fill, Theme::stroke, this);
    auto* switchRow = new QHBoxLayout(switchTrack);
    switchRow->setContentsMargins(2, 2, 2, 2);
    switchRow->setSpacing(2);
    m_methods = new QButtonGroup(this);
    for (const auto& [method, title, name] : {std::tuple{Method::shell, "Shell command", "addMachine.shell"},
                                              std::tuple{Method::cloudInit, "Linux server (cloud-init)", "addMachine.cloudInit"}}) {
        auto* button = new addmachineparts::Segment(QString::fromUtf8(title), switchTrack);
        button->setObjectName(QString::fromLatin1(name));
        button->setChecked(method == m_method);
        m_methods->addButton(button, int(method));
        switchRow->addWidget(button);
    }
    connect(m_methods, &QButtonGroup::idClicked, this, [this](int id) { setMethod(Method(id)); });
    column->addWidget(switchTrack, 0, Qt::AlignLeft);

    m_methodSection = new QWidget(this);
    m_methodSection->setObjectName(QStringLiteral("addMachine.method"));
    auto* section = new QVBoxLayout(m_methodSection);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(8);
    column->addWidget(m_methodSection);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* done = new SecondaryButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("addMachine.done"));
    connect(done, &QAbstractButton::clicked, this, &QDialog::accept);
    bottom->addWidget(done);
    column->addLayout(bottom);
    column->addStretch(1);
}

void AddMachineSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AddMachineSheet::setMethod(Method method)
{
    if (m_method == method)
        return;
    m_method = method;
    m_methods->button(int(method))->setChecked(true);
    syncCloudInit();
    rebuild();
}

void AddMachineSheet::syncCloudInit()
{
    std::optional<std::string> key;
    if (m_codes && m_codes->enrollment() && m_method == Method::cloudInit)
        key = m_codes->enrollment()->code;
    if (key == m_cloudInitKey)
        return;
    m_cloudInitKey = key;
    if (key)
        m_codes->loadCloudInit();
}

void AddMachineSheet::rebuild()
{
    rebuildThisComputer();
    const auto error = shownError();
    const bool held = m_codes && m_codes->enrollment();
    m_errorAbove->setText(error.value_or(QString()));
    m_errorAbove->setVisible(error && held);
    rebuildMethodSection();
}

std::optional<QString> AddMachineSheet::shownError() const
{
    if (m_addError)
        return m_addError;
    if (!m_codes)
        return QString::fromLatin1(ZezuzozRequests::notSignedIn.data(), qsizetype(ZezuzozRequests::notSignedIn.size()));
    return m_codes->error();
}

std::optional<QString> AddMachineSheet::server() const
{
    const auto address = m_factory.server();
    return address ? std::optional(QString::fromStdString(std::string(address->buffer()))) : std::nullopt;
}

std::optional<QString> AddMachineSheet::enrolledRunnerId() const
{
    if (!m_factory.server())
        return std::nullopt;
    const auto machine = m_factory.machines().thisMac();
    return machine ? std::optional(QString::fromStdString(machine->id)) : std::nullopt;
}

void AddMachineSheet::rebuildThisComputer()
{
    auto& row = *static_cast<QHBoxLayout*>(m_thisComputerRow->layout());
    addmachineparts::clear(row);
    row.setContentsMargins(12, 12, 12, 12);
    row.setSpacing(12);
    auto* badge = new CardFrame(9, addmachineparts::faded(Theme::accent, 0.12), std::nullopt, m_thisComputerRow);
    badge->setFixedSize(36, 36);
    auto* badgeLayout = new QHBoxLayout(badge);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    badgeLayout->addWidget(new SymbolView("laptopcomputer"_symbol, Theme::accent, 18, badge), 0, Qt::AlignCenter);
    row.addWidget(badge, 0, Qt::AlignVCenter);

    const auto enrolledAs = enrolledRunnerId();
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    auto* title = new ThemedLabel(enrolledAs ? QStringLiteral("This computer is in the factory") : QStringLiteral("This computer"),
                                  Theme::text, Theme::font(13.5, QFont::DemiBold), m_thisComputerRow);
    title->setObjectName(QStringLiteral("addMachine.thisComputer.title"));
    words->addWidget(title);
    QString subtitle;
    if (m_thisComputer)
        subtitle = *m_thisComputer;
    else if (enrolledAs && m_factory.machines().runnerStartsAtLogin())
        subtitle = QStringLiteral("As %1. Its runner starts at login.").arg(*enrolledAs);
    else if (enrolledAs)
        subtitle = QStringLiteral("As %1.").arg(*enrolledAs);
    else if (!m_runner.program())
        subtitle = QStringLiteral("Build tarvo-runner beside the app to add it from here.");
    else
        subtitle = QStringLiteral("Runs agents here, starting at login.");
    auto* subtitleLabel = ThemedLabel::wrapped(subtitle, Theme::textMuted, Theme::font(12), m_thisComputerRow);
    subtitleLabel->setObjectName(QStringLiteral("addMachine.thisComputer.subtitle"));
    words->addWidget(subtitleLabel);
    row.addLayout(words, 1);

    addmachineparts::showParts(*m_thisComputerRow);
    if (enrolledAs || !m_runner.program())
        return;
    auto* add = new PrimaryButton(QStringLiteral("Add this computer"), std::nullopt, m_thisComputerRow);
    add->setObjectName(QStringLiteral("addMachine.addThisComputer"));
    add->setEnabled(!m_runner.running() && m_codes && m_codes->enrollment());
    connect(add, &QAbstractButton::clicked, this, &AddMachineSheet::addThisComputer);
    if (m_runner.running())
        row.addWidget(new Spinner(12, m_thisComputerRow), 0, Qt::AlignVCenter);
    row.addWidget(add, 0, Qt::AlignVCenter);
    addmachineparts::showParts(*m_thisComputerRow);
}

void AddMachineSheet::rebuildMethodSection()
{
    auto& section = *static_cast<QVBoxLayout*>(m_methodSection->layout());
    addmachineparts::clear(section);
    m_expiry = nullptr;
    if (m_method == Method::cloudInit)
        addCloudInitSection(section);
    else
        addShellSection(section);
    addmachineparts::showParts(*m_methodSection);
    adjustSize();
}

void AddMachineSheet::addShellSection(QVBoxLayout& section)
{
    std::optional<double> expiresAt;
    if (m_codes && m_codes->enrollment())
        expiresAt = m_codes->enrollment()->expiresAt;
    auto* intro = ThemedLabel::wrapped(QStringLiteral("Or run this on the Linux machine you're adding: it installs the runner and joins "
                                                      "the machine as yours. ") +
                                           enrolmentCodeLifetime(expiresAt),
                                       Theme::textMuted, Theme::font(13), m_methodSection);
    intro->setObjectName(QStringLiteral("addMachine.shellIntro"));
    section.addWidget(intro);
    if (!m_codes || !m_codes->enrollment()) {
        addWaitingOrError(section);
        return;
    }
    const auto& enrollment = *m_codes->enrollment();
    for (int index = 0; index < int(enrollment.commands.size()); ++index) {
        auto* row = new CardFrame(8, addmachineparts::terminalFill, std::nullopt, m_methodSection);
        row->setObjectName(QStringLiteral("addMachine.command.%1").arg(index));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(10, 10, 10, 10);
        line->setSpacing(10);
        auto* circle = new CardFrame(9, Theme::fill, std::nullopt, row);
        circle->setFixedSize(18, 18);
        auto* centred = new QHBoxLayout(circle);
        centred->setContentsMargins(0, 0, 0, 0);
        auto* number = new ThemedLabel(QString::number(index + 1), Theme::textMuted, Theme::font(11, QFont::DemiBold), circle);
        number->setAlignment(Qt::AlignCenter);
        centred->addWidget(number);
        line->addWidget(circle, 0, Qt::AlignTop);
        line->addWidget(addmachineparts::asTerminalText(ThemedLabel::wrapped(enrollment.commands[std::size_t(index)],
                            addmachineparts::commandText, Theme::monospacedFont(12), row)),
            1);
        auto* copyButton = new QPushButton(row);
        copyButton->setObjectName(QStringLiteral("addMachine.copy.%1").arg(index));
        copyButton->setFlat(true);
        copyButton->setToolTip(m_copied == index ? QStringLiteral("Copied") : QStringLiteral("Copy"));
        copyButton->setIcon(Icons::icon(m_copied == index ? "checkmark"_symbol : "doc"_symbol, addmachineparts::copyIcon, 11));
        copyButton->setIconSize({14, 14});
        connect(copyButton, &QAbstractButton::clicked, this, [this, index] {
            copy(QString::fromStdString(m_codes->enrollment()->commands[std::size_t(index)]));
            m_copied = index;
            rebuildMethodSection();
        });
        line->addWidget(copyButton, 0, Qt::AlignTop);
        section.addWidget(row);
    }
    auto* codeLine = new QHBoxLayout;
    codeLine->setSpacing(6);
    codeLine->addWidget(new ThemedLabel(QStringLiteral("Code"), Theme::textMuted, Theme::font(12), m_methodSection));
    auto* code = new ThemedLabel(QString::fromStdString(enrollment.code), Theme::text, Theme::monospacedFont(13, QFont::DemiBold), m_methodSection);
    code->setObjectName(QStringLiteral("addMachine.code"));
    codeLine->addWidget(code);
    codeLine->addStretch(1);
    codeLine->addWidget(new ThemedLabel(QStringLiteral("It shows up under Machines as soon as it connects."), Theme::textFaint,
                                        Theme::font(12), m_methodSection));
    section.addLayout(codeLine);
}

void AddMachineSheet::addCloudInitSection(QVBoxLayout& section)
{
    section.addWidget(ThemedLabel::wrapped(QStringLiteral("Paste this as user-data when you create the droplet or VM. The box makes a tarvo "
                                                          "user, installs git, tmux, Node and the agent CLIs, and joins the factory as yours."),
                                           Theme::textMuted, Theme::font(13), m_methodSection));
    if (!m_codes || !m_codes->enrollment()) {
        addWaitingOrError(section);
        return;
    }
    addUserDataBox(section);
    addExpiryRow(section);
    auto* after = ThemedLabel::wrapped(QStringLiteral("Then ssh in as tarvo and run <code>claude</code> to sign in (/login); Codex signs in "
                                                      "from the machine's page, or with <code>codex login --device-auth</code> over ssh."),
                                       Theme::textFaint, Theme::font(12), m_methodSection);
    after->setTextFormat(Qt::RichText);
    section.addWidget(after);
}

void AddMachineSheet::addWaitingOrError(QVBoxLayout& section)
{
    const auto error = shownError();
    if (!error) {
        section.addWidget(new Spinner(14, m_methodSection), 0, Qt::AlignLeft);
        return;
    }
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(new SymbolView("exclamationmark.triangle.fill"_symbol, Theme::State::cancelled, 12.5, m_methodSection));
    auto* text = ThemedLabel::wrapped(*error, Theme::State::cancelled, Theme::font(12.5), m_methodSection);
    text->setObjectName(QStringLiteral("addMachine.error"));
    line->addWidget(text, 1);
    // Without a code nothing else moves the sheet on, so the way to another code sits beside the reason.
    if (m_codes) {
        auto* again = new TextButton(QStringLiteral("New code"), m_methodSection);
        again->setObjectName(QStringLiteral("addMachine.newCode"));
        connect(again, &QAbstractButton::clicked, this, &AddMachineSheet::newCode);
        line->addWidget(again);
    }
    section.addLayout(line);
}

void AddMachineSheet::addUserDataBox(QVBoxLayout& section)
{
    auto* box = new CardFrame(8, addmachineparts::terminalFill, std::nullopt, m_methodSection);
    box->setFixedHeight(260);
    // The copy button floats over the box's top trailing corner; the text scrolls beneath it.
    auto* boxLayout = new QGridLayout(box);
    boxLayout->setContentsMargins(3, 3, 3, 3);
    auto* scroll = new QScrollArea(box);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    QPalette terminal = scroll->palette();
    terminal.setColor(QPalette::Window, Term::bg);
    terminal.setColor(QPalette::Base, Term::bg);
    scroll->setPalette(terminal);
    scroll->viewport()->setAutoFillBackground(true);
    const auto& snippet = m_codes->snippet();
    const auto& failure = m_codes->snippetError();
    const QString shown = snippet ? *snippet : failure ? *failure : QStringLiteral("Loading…");
    const ThemeColor ink = failure ? Theme::State::cancelled : addmachineparts::commandText;
    auto* text = addmachineparts::asTerminalText(ThemedLabel::wrapped(shown, ink, Theme::monospacedFont(11.5), scroll));
    text->setObjectName(QStringLiteral("addMachine.userData"));
    text->setContentsMargins(7, 7, 7, 7);
    scroll->setWidget(text);
    boxLayout->addWidget(scroll, 0, 0);
    if (snippet) {
        auto* copyButton = new SecondaryButton(m_snippetCopied ? QStringLiteral("Copied") : QStringLiteral("Copy"), box);
        copyButton->setObjectName(QStringLiteral("addMachine.copyUserData"));
        // It sits on the terminal's dark background in either scheme.
        copyButton->setPalette(Theme::palette(Scheme::dark));
        auto* corner = new QHBoxLayout;
        corner->setContentsMargins(0, 5, 5 + scroll->verticalScrollBar()->sizeHint().width(), 0);
        corner->addWidget(copyButton);
        boxLayout->addLayout(corner, 0, 0, Qt::AlignTop | Qt::AlignRight);
        connect(copyButton, &QAbstractButton::clicked, this, [this] {
            copy(*m_codes->snippet());
            m_snippetCopied = true;
            rebuildMethodSection();
        });
    }
    section.addWidget(box);
}

void AddMachineSheet::addExpiryRow(QVBoxLayout& section)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(new ThemedLabel(QStringLiteral("Code"), Theme::textMuted, Theme::font(12), m_methodSection));
    auto* code = new ThemedLabel(QString::fromStdString(m_codes->enrollment()->code), Theme::text, Theme::monospacedFont(13, QFont::DemiBold),
                                 m_methodSection);
    code->setObjectName(QStringLiteral("addMachine.code"));
    row->addWidget(code);
    row->addWidget(new ThemedLabel(QStringLiteral("·"), Theme::textFaint, Theme::font(12), m_methodSection));
    m_expiry = new ThemedLabel(QString(), Theme::textMuted, Theme::font(12), m_methodSection);
    m_expiry->setObjectName(QStringLiteral("addMachine.expiry"));
    row->addWidget(m_expiry);
    row->addStretch(1);
    auto* renew = new TextButton(QStringLiteral("New code"), m_methodSection);
    renew->setObjectName(QStringLiteral("addMachine.newCode"));
    connect(renew, &QAbstractButton::clicked, this, &AddMachineSheet::newCode);
    row->addWidget(renew);
    section.addLayout(row);
    refreshExpiry();
}

void AddMachineSheet::refreshExpiry()
{
    if (!m_expiry || !m_codes || !m_codes->enrollment())
        return;
    const auto expiry = enrolmentExpiry(m_codes->enrollment()->expiresAt, m_clock.wallNow());
    m_expiry->setText(expiry.text);
    m_expiry->setColor(expiry.expired ? Theme::State::cancelled : Theme::textMuted);
}

void AddMachineSheet::tickEverySecond()
{
    m_clock.after(1s, this, [this] {
        refreshExpiry();
        tickEverySecond();
    });
}

void AddMachineSheet::newCode()
{
    m_copied.reset();
    m_snippetCopied = false;
    m_addError.reset();
    if (m_codes)
        m_codes->request();
    rebuild();
}

void AddMachineSheet::copy(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void AddMachineSheet::addThisComputer()
{
    const auto address = server();
    if (!address || !m_codes || !m_codes->enrollment() || m_runner.running())
        return;
    m_addError.reset();
    m_runner.add(*address, QString::fromStdString(m_codes->enrollment()->code));
    rebuild();
}

void AddMachineSheet::addFinished(const std::optional<QString>& error)
{
    m_addError = error;
    m_thisComputer = error ? std::nullopt : std::optional(QStringLiteral("Added. It shows up under Machines in a moment."));
    if (m_codes)
        m_codes->replaceUsed();
    rebuild();
}
