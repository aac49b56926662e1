#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Settings/AppearanceSettings.h>

#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozIcon.h>
#include <TarvoZezuzoz/Models/Settings/SettingsRules.h>
#include <TarvoZezuzoz/Platform/TarvoIcon.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/Connectors/SettingsFactoryBody.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsBlock.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsKit.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsNote.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsPane.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsRow.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsSection.h>
#include <TarvoZezuzoz/Views/Settings/ZezuzozNameCard.h>
#include <TarvoZezuzoz/Views/Shared/ZezuzozIconView.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

using namespace SymbolLiterals;

// The two samples of the icon, in the sidebar and on the launcher; a drop target for an admin.
class IconPreview final : public QWidget {
public:
    explicit IconPreview(AppearanceSettings& pane, QWidget* parent) : QWidget(parent), m_pane(pane)
    {
        setObjectName(QStringLiteral("appearance.preview"));
        setAcceptDrops(true);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(28);
        row->addStretch(1);
        auto* sidebar = new QVBoxLayout;
        sidebar->setSpacing(8);
        auto* sample = new QWidget(this);
        sample->setFixedSize(200, 44);
        auto* sampleRow = new QHBoxLayout(sample);
        sampleRow->setContentsMargins(12, 0, 12, 0);
        sampleRow->setSpacing(10);
        icon = new ZezuzozIconView(QString(), QImage(), 22, sample);
        name = ThemedLabel::line(QString(), Theme::text, Theme::font(13, QFont::Medium), sample, QStringLiteral("appearance.preview.name"));
        sampleRow->addWidget(icon);
        sampleRow->addWidget(name, 1);
        sidebarSample = sample;
        sidebar->addWidget(sample, 0, Qt::AlignHCenter);
        sidebar->addWidget(ThemedLabel::line(QStringLiteral("Sidebar"), Theme::textMuted, Theme::font(11), this), 0, Qt::AlignHCenter);
        row->addLayout(sidebar);
        auto* launcher = new QVBoxLayout;
        launcher->setSpacing(8);
        picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("appearance.preview.launcher"));
        picture->setFixedSize(72, 72);
        picture->setScaledContents(true);
        launcher->addWidget(picture, 0, Qt::AlignHCenter);
        launcher->addWidget(ThemedLabel::line(QStringLiteral("Launcher"), Theme::textMuted, Theme::font(11), this), 0, Qt::AlignHCenter);
        row->addLayout(launcher);
        row->addStretch(1);
        spinner = new Spinner(14, this);
        spinner->hide();
    }

    void present(const QString& shownName, const QImage& image, bool admin, bool busy)
    {
        icon->setIcon(shownName, image);
        name->setText(shownName);
        picture->setPixmap(QPixmap::fromImage(image.isNull() ? TarvoIcon::dockImage() : TarvoIcon::dockImage(image)));
        m_admin = admin;
        spinner->setVisible(busy);
        update();
    }

    ZezuzozIconView* icon;
    ThemedLabel* name;
    QLabel* picture;
    QWidget* sidebarSample;
    Spinner* spinner;

protected:
    void resizeEvent(QResizeEvent*) override { spinner->move((width() - spinner->width()) / 2, (height() - spinner->height()) / 2); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath sample;
        sample.addRoundedRect(QRectF(sidebarSample->geometry()), 10, 10);
        painter.fillPath(sample, SettingsKit::sidebarBG.in(*this));
        QPen pen(m_targeted ? Theme::accent.in(*this) : Theme::stroke.in(*this), m_targeted ? 2 : 1);
        if (m_admin)
            pen.setDashPattern({5, 4});
        painter.setPen(pen);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }

    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (!m_admin || !event->mimeData()->hasUrls() || event->mimeData()->urls().first().toLocalFile().isEmpty())
            return event->ignore();
        m_targeted = true;
        update();
        event->acceptProposedAction();
    }

    void dragLeaveEvent(QDragLeaveEvent*) override
    {
        m_targeted = false;
        update();
    }

    void dropEvent(QDropEvent* event) override
    {
        m_targeted = false;
        update();
        const QString path = event->mimeData()->hasUrls() ? event->mimeData()->urls().first().toLocalFile() : QString();
        if (!m_admin || path.isEmpty())
            return event->ignore();
        event->acceptProposedAction();
        m_pane.upload(path);
    }

private:
    AppearanceSettings& m_pane;
    bool m_admin = false;
    bool m_targeted = false;
};

AppearanceSettings::AppearanceSettings(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("AppearanceSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pane = new SettingsPane(QStringLiteral("Appearance"),
                                  QStringLiteral("The factory's name and icon, for everyone in it: at the top of the sidebar, in the factory menu, "
                                                 "and (the icon) as the app's icon on each computer that shows it (Settings \u203A General)."),
                                  this);
    layout->addWidget(pane);
    m_body = new SettingsFactoryBody(m_state.factory(), {QStringLiteral("appearance"), QStringLiteral("Connect to a factory to see its name and icon.")}, pane);
    m_connected = new QWidget(m_body);
    auto* sections = new QVBoxLayout(m_connected);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(28);
    sections->addWidget(new ZezuzozNameCard(m_state, m_connected));
    m_icon = new SettingsSection(QStringLiteral("Icon"), std::nullopt, m_connected);
    auto* block = new SettingsBlock(8, m_icon);
    m_preview = new IconPreview(*this, block);
    block->content().addWidget(m_preview);
    m_icon->addRow(block);
    m_iconRow = new SettingsRow(QStringLiteral("Zezuzoz icon"), std::nullopt, m_icon);
    m_iconRow->setObjectName(QStringLiteral("appearance.iconRow"));
    m_remove = new QPushButton(QStringLiteral("Remove"), m_iconRow);
    m_remove->setObjectName(QStringLiteral("appearance.remove"));
    m_choose = new QPushButton(QStringLiteral("Choose Image\u2026"), m_iconRow);
    m_choose->setObjectName(QStringLiteral("appearance.choose"));
    connect(m_remove, &QPushButton::clicked, this, &AppearanceSettings::remove);
    connect(m_choose, &QPushButton::clicked, this, &AppearanceSettings::choose);
    m_iconRow->trailing().addWidget(m_remove);
    m_iconRow->trailing().addWidget(m_choose);
    m_icon->addRow(m_iconRow);
    m_adminsOnly = adminsOnlyNote(m_icon);
    m_icon->addRow(m_adminsOnly);
    sections->addWidget(m_icon);
    m_body->setBody(*m_connected);
    pane->add(m_body);
    for (const auto signal : {&ZezuzozRecords::meChanged, &ZezuzozRecords::factoryChanged})
        connect(&m_state.factory(), signal, this, [this] { m_refreshCall.schedule(); });
    // Remove follows the icon's address, the preview its picture: either may change alone.
    for (auto signal : {&ZezuzozIcon::iconChanged, &ZezuzozIcon::iconLinkChanged})
        connect(&m_state.factory().factoryIcon(), signal, this, [this] { m_refreshCall.schedule(); });
#ifndef NDEBUG
    // The scripted demo names a file to send as the icon, or "remove". A release build takes no
    // file from a script: only the person's own choice or drop uploads one.
    connect(&m_state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant& object, const QVariantMap&) {
        if (name != QStringLiteral("AppearanceSettings.demoPick") || object.typeId() != QMetaType::QString)
            return;
        if (object.toString() == QStringLiteral("remove"))
            return remove();
        upload(object.toString());
    });
#endif
    refresh();
}

AppearanceSettings::~AppearanceSettings() = default;

void AppearanceSettings::refresh()
{
    const ZezuzozRecords& client = m_state.factory();
    if (!m_body->showFace())
        return;
    const bool admin = client.isAdmin();
    const QString advice = QStringLiteral("A square image of at least 512 \u00D7 512 px looks best: PNG, JPEG or WebP, up to 2 MB.");
    m_icon->setCaption(admin ? QStringLiteral("Choose an image or drop one on the preview. ") + advice : advice);
    const QString shownName = QString::fromStdString(client.displayName().value_or(client.orgName()));
    m_preview->present(shownName, client.factoryIcon().icon(), admin, m_busy);
    m_iconRow->setVisible(admin);
    m_remove->setEnabled(!m_busy && client.factoryIcon().iconLink().has_value());
    m_choose->setEnabled(!m_busy);
    m_adminsOnly->setVisible(!admin);
}

std::optional<std::string> AppearanceSettings::check(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return "Couldn't read " + info.fileName().toStdString() + ".";
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "Couldn't read " + info.fileName().toStdString() + ": " + file.errorString().toStdString();
    if (info.size() > SettingsRules::iconByteLimit)
        return SettingsRules::iconProblem(info.size(), std::nullopt);
    // The header's size first, so that an image too large in pixels is refused without decoding it.
    QImageReader reader(&file);
    QSize pixels = reader.size();
    if (!pixels.isValid() || (pixels.width() <= SettingsRules::iconPixelLimit && pixels.height() <= SettingsRules::iconPixelLimit))
        pixels = reader.read().size();
    return SettingsRules::iconProblem(info.size(), pixels.isEmpty() ? std::nullopt : std::optional(std::pair(pixels.width(), pixels.height())));
}

void AppearanceSettings::choose()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Choose the factory's icon: a square image of at least 512 \u00D7 512 px."),
                                                      QString(), QStringLiteral("Images (*.png *.jpg *.jpeg *.webp)"));
    if (!path.isEmpty())
        upload(path);
}

void AppearanceSettings::upload(const QString& path)
{
    ZezuzozRecords& client = m_state.factory();
    if (!client.isAdmin() || m_busy)
        return;
    if (const auto problem = check(path))
        return finished(problem);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return finished("Couldn't read " + QFileInfo(path).fileName().toStdString() + ".");
    m_iconRow->setDetail(std::nullopt);
    m_busy = true;
    refresh();
    client.factoryIcon().upload(file.read(SettingsRules::iconByteLimit + 1), [pane = QPointer(this)](auto answer) {
        if (pane)
            pane->finished(answer ? std::nullopt : std::optional(ZezuzozAPI::describe(answer.error())));
    });
}

void AppearanceSettings::remove()
{
    ZezuzozRecords& client = m_state.factory();
    if (!client.isAdmin() || m_busy)
        return;
    m_iconRow->setDetail(std::nullopt);
    m_busy = true;
    refresh();
    client.factoryIcon().removeIcon([pane = QPointer(this)](auto answer) {
        if (pane)
            pane->finished(answer ? std::nullopt : std::optional(ZezuzozAPI::describe(answer.error())));
    });
}

void AppearanceSettings::finished(const std::optional<std::string>& problem)
{
    m_busy = false;
    m_iconRow->setDetail(problem ? std::optional(QString::fromStdString(*problem)) : std::nullopt, Theme::State::cancelled);
    refresh();
}
