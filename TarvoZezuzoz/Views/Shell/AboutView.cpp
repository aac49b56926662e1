#include "AboutView.h"

#include <TarvoZezuzoz/Views/Shared/ShellCommands.h>

#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Components/TarvoMark.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/Updater.h>

#include <QVBoxLayout>

AboutView::AboutView(ShellCommands& commands, QWidget* parent) : QWidget(parent), m_commands(commands)
{
    setObjectName(QStringLiteral("AboutView"));
    setFixedWidth(width);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 28, 24, 24);
    layout->setSpacing(6);
    auto* mark = new TarvoMark(markSide, this);
    mark->setObjectName(QStringLiteral("about.mark"));
    layout->addWidget(mark, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    auto* name = new ThemedLabel(QStringLiteral("Tarvo Zezuzoz"), Theme::text, Theme::font(20, QFont::DemiBold), this);
    name->setObjectName(QStringLiteral("about.name"));
    auto* version = new ThemedLabel(QStringLiteral("Version ") + QString::fromStdString(Updater::version()), Theme::textMuted,
                                    Theme::font(12), this);
    version->setObjectName(QStringLiteral("about.version"));
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(name, 0, Qt::AlignHCenter);
    layout->addWidget(version, 0, Qt::AlignHCenter);
    layout->addSpacing(14);
    auto* check = new SecondaryButton(QStringLiteral("Check for Updates…"), this);
    check->setObjectName(QStringLiteral("about.checkForUpdates"));
    m_check = check;
    layout->addWidget(check, 0, Qt::AlignHCenter);
    m_status = ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(11), this, QStringLiteral("about.updateStatus"));
    m_status->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_status);
    connect(check, &QAbstractButton::clicked, this, [this] { m_commands.checkForUpdates(); });
    connect(&commands.state().updater(), &Updater::changed, this, &AboutView::refresh);
    refresh();
}

void AboutView::refresh()
{
    m_check->setEnabled(m_commands.canCheckForUpdates());
    const UpdatePhase& phase = m_commands.state().updater().phase();
    QString status = QString::fromStdString(phase.detail().value_or(std::string()));
    if (phase.is<UpdatePhase::Checking>())
        status = QStringLiteral("Checking…");
    m_status->setText(status);
    m_status->setVisible(!status.isEmpty());
}
