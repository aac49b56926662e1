#pragma once

// One artifact an agent shared: its bytes fetched from the factory (or the built-in samples),
// shown by kind in a rounded box (pages in the sandboxed web view, PDFs in the PDF view, images,
// Markdown, text and data), with a footer that tells who shared it and offers Open Large, Open in
// Browser… or Open…, and Save…. An artifact over the size cap is never loaded; a refused or broken
// one says why.

#include <TarvoKit/Client/HTTPTransport.h>
#include <TarvoKit/Wire/Artifacts.h>

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class AppState;
class QAbstractButton;
class QVBoxLayout;
class ThemedLabel;

class ArtifactViewer final : public QWidget {
    Q_OBJECT

public:
    ArtifactViewer(AppState& state, Wire::Artifact artifact, QWidget* parent = nullptr);
    ~ArtifactViewer() override;

    // Takes the artifact again: a new file loads again, any other change only redraws the footer.
    void bind(const Wire::Artifact& artifact);
    const Wire::Artifact& artifact() const { return m_artifact; }
    const std::optional<QByteArray>& data() const { return m_data; }
    const std::optional<std::string>& failed() const { return m_failed; }
    QWidget* content() const { return m_content; }

    void openLarge();
    void open();
    void save();

    // The file name for the copy and the save dialog, from the attachment link or the samples.
    static std::optional<std::string> fileName(const Wire::Artifact& artifact);
    // Where copies opened outside the app are written: a folder only this person can enter.
    static QString copiesFolder();

    // How a copy is handed to the desktop and where a saved file goes; tests replace them.
    std::function<bool(const QString& file)> openWithDesktop;
    std::function<QString(const QString& proposedName)> chooseSaveFile;

private:
    void load();
    void loaded(QByteArray bytes);
    void fail(std::string reason);
    void showBox();
    QWidget* makeContent(const QByteArray& bytes);
    QWidget* loadingRow();
    QWidget* footer();
    void bindFooter();
    bool writeFile(const QString& file, const QByteArray& bytes);

    AppState& m_state;
    Wire::Artifact m_artifact;
    std::optional<QByteArray> m_data;
    std::optional<std::string> m_failed;
    HTTPCall m_download;
    int m_generation = 0;
    QWidget* m_box = nullptr;
    QVBoxLayout* m_boxLayout = nullptr;
    QWidget* m_content = nullptr;
    ThemedLabel* m_summary = nullptr;
    ThemedLabel* m_shared = nullptr;
    QAbstractButton* m_openLarge = nullptr;
    QAbstractButton* m_open = nullptr;
    QAbstractButton* m_save = nullptr;
    QWidget* m_icon = nullptr;
};
