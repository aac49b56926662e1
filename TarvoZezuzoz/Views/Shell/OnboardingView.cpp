#include "OnboardingView.h"

#include <TarvoZezuzoz/Components/Layout/BareBoxes.h>
#include <TarvoZezuzoz/Views/Shared/ShellCommands.h>

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/TarvoMark.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/Sheets.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <string_view>

namespace {

constexpr int markSide = 64;

QFont codeFont()
{
    QFont font = Theme::font(28, QFont::DemiBold);
    font.setFamily(QStringLiteral("monospace"));
    font.setStyleHint(QFont::TypeWriter);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    return font;
}

// Gives a label of the column's width its text and the height all of its lines take, so the
// column never squeezes one line over the next.
void setWrappedText(ThemedLabel& label, const QString& text)
{
    label.setText(text);
    label.setFixedHeight(text.isEmpty() ? 0 : label.heightForWidth(OnboardingView::columnWidth));
}

// A wrapped label as one of the column's texts: centred, the column's width, as tall as its lines.
ThemedLabel* inColumn(ThemedLabel* label)
{
    label->setAlignment(Qt::AlignHCenter);
    label->setFixedWidth(OnboardingView::columnWidth);
    setWrappedText(*label, label->text());
    return label;
}

template <class Button>
Button* named(Button* button, const QString& name)
{
    button->setObjectName(name);
    return button;
}

// The name a saved factory goes by on its button.
QString savedTitle(const SavedZezuzoz& factory)
{
    QString title = QString::fromStdString(factory.name.empty() ? factory.org : factory.name);
    title += QStringLiteral(" — ");
    title += QString::fromStdString(std::string(factory.server.encoded_host_and_port()));
    return title;
}

} // namespace

OnboardingView::OnboardingView(ShellCommands& commands, QWidget* parent)
    : QWidget(parent), m_commands(commands), m_state(commands.state()), m_flow(m_state.factory().clientSource())
{
    setObjectName(QStringLiteral("OnboardingView"));
    auto* outer = new QVBoxLayout(this);
    outer->addStretch(1);
    auto* body = new QWidget(this);
    auto* layout = bareColumn(body, 18);
    layout->addWidget(header(), 0, Qt::AlignHCenter);
    m_steps = {addressStep(), checkingStep(), waitingStep()};
    for (QWidget* step : m_steps)
        layout->addWidget(step, 0, Qt::AlignHCenter);
    layout->addWidget(footer(), 0, Qt::AlignHCenter);
    outer->addWidget(body, 0, Qt::AlignHCenter);
    outer->addStretch(1);

    connect(&m_flow, &OnboardingFlow::changed, this, &OnboardingView::refresh);
    connect(&m_flow, &OnboardingFlow::signedIn, this,
            [this](const QString& workspace) { m_state.sheets().finishOnboarding(workspace.toStdString()); });
    connect(&m_state.sheets(), &Sheets::onboardingChanged, this, &OnboardingView::stateChanged);
    connect(&m_state.factory(), &ZezuzozRecords::savedFactoriesChanged, this, &OnboardingView::rebuildSaved);
    stateChanged();
}

QWidget* OnboardingView::header()
{
    auto* holder = new QWidget;
    auto* layout = bareColumn(holder, 8);
    layout->addWidget(new TarvoMark(markSide, holder), 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    m_title = inColumn(ThemedLabel::wrapped(QString(), Theme::text, Theme::font(22, QFont::DemiBold), nullptr, QStringLiteral("onboarding.title")));
    m_subtitle = inColumn(ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(13), nullptr, QStringLiteral("onboarding.subtitle")));
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    layout->addWidget(m_subtitle, 0, Qt::AlignHCenter);
    return holder;
}

QWidget* OnboardingView::addressStep()
{
    auto* step = new QWidget;
    step->setObjectName(QStringLiteral("onboarding.addressStep"));
    auto* layout = bareColumn(step, 8);
    auto* label = new ThemedLabel(QStringLiteral("Factory address"), Theme::textMuted, Theme::font(12, QFont::Medium));
    layout->addWidget(label);
    m_address = new QLineEdit(step);
    m_address->setObjectName(QStringLiteral("onboarding.address"));
    m_address->setPlaceholderText(QStringLiteral("factory.example.com"));
    m_address->setFont(Theme::font(14));
    m_address->setFixedSize(columnWidth, 32);
    m_address->setClearButtonEnabled(true);
    label->setBuddy(m_address);
    layout->addWidget(m_address);
    m_error = inColumn(ThemedLabel::wrapped(QString(), Theme::State::cancelled, Theme::font(12), nullptr, QStringLiteral("onboarding.error")));
    m_error->setAlignment(Qt::AlignLeft);
    layout->addWidget(m_error);
    auto* proceed = named(new PrimaryButton(QStringLiteral("Continue"), std::nullopt), QStringLiteral("onboarding.continue"));
    m_continue = proceed;
    layout->addSpacing(4);
    layout->addWidget(proceed, 0, Qt::AlignHCenter);
    connect(m_address, &QLineEdit::textEdited, &m_flow, &OnboardingFlow::setAddress);
    connect(m_address, &QLineEdit::returnPressed, &m_flow, &OnboardingFlow::proceed);
    connect(proceed, &QAbstractButton::clicked, &m_flow, &OnboardingFlow::proceed);

    m_saved = new QWidget(step);
    m_saved->setObjectName(QStringLiteral("onboarding.saved"));
    m_savedRows = bareColumn(m_saved, 6);
    m_savedRows->setContentsMargins(0, 14, 0, 0);
    m_savedParts = std::make_unique<KeyedWidgets>(*m_savedRows);
    layout->addWidget(m_saved, 0, Qt::AlignHCenter);
    return step;
}

QWidget* OnboardingView::checkingStep()
{
    auto* step = new QWidget;
    step->setObjectName(QStringLiteral("onboarding.checkingStep"));
    auto* layout = bareColumn(step, 12);
    auto* row = new QWidget(step);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(8);
    rowLayout->addWidget(new Spinner(14, row));
    m_checking = new ThemedLabel(QString(), Theme::textMuted, Theme::font(13), row);
    m_checking->setObjectName(QStringLiteral("onboarding.checking"));
    rowLayout->addWidget(m_checking);
    layout->addWidget(row, 0, Qt::AlignHCenter);
    auto* stop = named(new SecondaryButton(QStringLiteral("Cancel")), QStringLiteral("onboarding.cancelChecking"));
    layout->addWidget(stop, 0, Qt::AlignHCenter);
    connect(stop, &QAbstractButton::clicked, &m_flow, &OnboardingFlow::cancel);
    return step;
}

QWidget* OnboardingView::waitingStep()
{
    auto* step = new QWidget;
    step->setObjectName(QStringLiteral("onboarding.waitingStep"));
    auto* layout = bareColumn(step, 12);
    layout->addWidget(inColumn(ThemedLabel::wrapped(QStringLiteral("Open the sign-in page and enter this code:"), Theme::text, Theme::font(13),
                                                    nullptr, QStringLiteral("onboarding.codeHint"))),
                      0, Qt::AlignHCenter);
    m_code = new ThemedLabel(QString(), Theme::text, codeFont(), step);
    m_code->setObjectName(QStringLiteral("onboarding.code"));
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_code, 0, Qt::AlignHCenter);

    auto* buttons = new QWidget(step);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(8);
    auto* open = named(new PrimaryButton(QStringLiteral("Open Sign-In Page"), std::nullopt), QStringLiteral("onboarding.openPage"));
    auto* copy = named(new SecondaryButton(QStringLiteral("Copy Code")), QStringLiteral("onboarding.copyCode"));
    buttonRow->addWidget(open);
    buttonRow->addWidget(copy);
    layout->addWidget(buttons, 0, Qt::AlignHCenter);
    m_pageAddress = inColumn(ThemedLabel::wrapped(QString(), Theme::textFaint, Theme::font(11), nullptr, QStringLiteral("onboarding.pageAddress")));
    layout->addWidget(m_pageAddress, 0, Qt::AlignHCenter);

    auto* waiting = new QWidget(step);
    auto* waitingRow = new QHBoxLayout(waiting);
    waitingRow->setContentsMargins(0, 8, 0, 0);
    waitingRow->setSpacing(8);
    waitingRow->addWidget(new Spinner(14, waiting));
    auto* waitingText = new ThemedLabel(QStringLiteral("Waiting for you to approve the sign-in…"), Theme::textMuted, Theme::font(13), waiting);
    waitingText->setObjectName(QStringLiteral("onboarding.waiting"));
    waitingRow->addWidget(waitingText);
    layout->addWidget(waiting, 0, Qt::AlignHCenter);
    auto* stop = named(new SecondaryButton(QStringLiteral("Cancel")), QStringLiteral("onboarding.cancelWaiting"));
    layout->addWidget(stop, 0, Qt::AlignHCenter);

    connect(open, &QAbstractButton::clicked, this, [this] {
        if (const auto page = m_flow.signInPage())
            m_commands.openUrl(*page);
    });
    connect(copy, &QAbstractButton::clicked, this, [this] {
        if (m_flow.code())
            QGuiApplication::clipboard()->setText(QString::fromStdString(m_flow.code()->userCode));
    });
    connect(stop, &QAbstractButton::clicked, &m_flow, &OnboardingFlow::cancel);
    return step;
}

QWidget* OnboardingView::footer()
{
    auto* holder = new QWidget;
    auto* layout = bareColumn(holder, 4);
    auto* back = named(new TextButton(QStringLiteral("Back to Workspace")), QStringLiteral("onboarding.back"));
    auto* sample = named(new TextButton(QStringLiteral("Explore the Sample Workspace")), QStringLiteral("onboarding.sample"));
    m_back = back;
    m_sample = sample;
    layout->addWidget(back, 0, Qt::AlignHCenter);
    layout->addWidget(sample, 0, Qt::AlignHCenter);
    connect(back, &QAbstractButton::clicked, this, [this] {
        m_flow.reset();
        m_state.sheets().cancelOnboarding();
    });
    connect(sample, &QAbstractButton::clicked, this, [this] {
        m_flow.reset();
        m_state.sheets().finishOnboarding(sampleWorkspace);
    });
    return holder;
}

void OnboardingView::escape()
{
    if (m_flow.step() != OnboardingFlow::Step::address)
        return m_flow.cancel();
    if (!m_state.sheets().onboardingCanCancel())
        return;
    m_flow.reset();
    m_state.sheets().cancelOnboarding();
}

void OnboardingView::stateChanged()
{
    if (!m_state.sheets().showOnboarding()) {
        m_flow.reset();
    } else if (m_state.sheets().takeOnboardingStart()) {
        // A sign-in the person said yes to in the window goes ahead at its address.
        m_flow.reset();
        m_flow.setAddress(m_state.sheets().onboardingAddress());
        m_flow.proceed();
    } else if (m_flow.step() == OnboardingFlow::Step::address && m_flow.address().isEmpty())
        m_flow.setAddress(m_state.sheets().onboardingAddress());
    rebuildSaved();
    refresh();
}

void OnboardingView::rebuildSaved()
{
    const ZezuzozRecords& reader = m_state.factory();
    std::vector<SavedZezuzoz> others;
    for (const SavedZezuzoz& factory : reader.savedFactories())
        if (factory.id() != reader.serverKey())
            others.push_back(factory);
    m_saved->setVisible(!others.empty());
    // Rows are kept by factory id: a change of the list, even inside a row's own click, never
    // deletes a row under a person's press or hover.
    std::vector<std::string> keys;
    if (!others.empty())
        keys.push_back("heading");
    for (const SavedZezuzoz& factory : others)
        keys.push_back("saved:" + factory.id());
    m_savedParts->show(keys, [this](const std::string& key) -> QWidget* {
        if (key == "heading")
            return new ThemedLabel(QStringLiteral("Signed in before"), Theme::textMuted, Theme::font(12, QFont::Medium));
        return savedRow(key.substr(std::string_view("saved:").size()));
    });
    for (std::size_t index = 0; index < others.size(); ++index) {
        auto* row = static_cast<QAbstractButton*>(m_savedParts->part("saved:" + others[index].id()));
        row->setObjectName(QStringLiteral("onboarding.saved.%1").arg(index));
        row->setText(savedTitle(others[index]));
    }
    for (const std::string& key : m_savedParts->keys())
        m_savedRows->setAlignment(m_savedParts->part(key), Qt::AlignHCenter);
}

QWidget* OnboardingView::savedRow(const std::string& factoryId)
{
    auto* row = new TextButton(QString());
    // The factory is looked up when the row is clicked, so the click uses what is saved then.
    connect(row, &QAbstractButton::clicked, this, [this, factoryId] {
        for (const SavedZezuzoz& factory : m_state.factory().savedFactories())
            if (factory.id() == factoryId)
                return m_flow.useSaved(factory);
    });
    return row;
}

void OnboardingView::refresh()
{
    const bool adding = m_state.sheets().onboardingCanCancel();
    setWrappedText(*m_title, adding ? QStringLiteral("Add a factory") : QStringLiteral("Welcome to Tarvo Zezuzoz"));
    setWrappedText(*m_subtitle, QStringLiteral("Sign in to your team's factory to follow its goals, tasks and agents."));
    m_back->setVisible(adding);
    const OnboardingFlow::Step step = m_flow.step();
    m_sample->setVisible(!adding && step == OnboardingFlow::Step::address && !m_state.factory().isSignedIn());
    // Only the step at hand shows, and the page takes only its room.
    for (std::size_t index = 0; index < m_steps.size(); ++index)
        m_steps[index]->setVisible(index == std::size_t(step));
    if (m_address->text() != m_flow.address())
        m_address->setText(m_flow.address());
    const QString problem = !m_flow.error().isEmpty() ? m_flow.error() : m_flow.addressProblem().value_or(QString());
    setWrappedText(*m_error, problem);
    m_error->setVisible(!problem.isEmpty());
    m_continue->setEnabled(m_flow.canContinue());
    m_checking->setText(QStringLiteral("Checking ") + m_flow.host() + QStringLiteral("…"));
    const auto& code = m_flow.code();
    m_code->setText(code ? QString::fromStdString(code->userCode) : QString());
    setWrappedText(*m_pageAddress, m_flow.signInPage().value_or(QUrl()).toDisplayString());
    if (step == OnboardingFlow::Step::address && isVisible())
        m_address->setFocus();
}

void OnboardingView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier)
        return QWidget::keyPressEvent(event);
    escape();
    event->accept();
}

void OnboardingView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_address->setFocus();
}
