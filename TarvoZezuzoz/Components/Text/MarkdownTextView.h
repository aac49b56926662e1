#pragma once

// The plain-text surface under every Markdown editor. It keeps a text and a UTF-16 selection in
// step with its host both ways: edits of the person are told through `textEdited` and
// `selectionEdited`, and a host's `setText` or `setSelection` changes the view without being told
// back, so the two sides never chase each other. It hands the picker keys to `onKey`, Shift-Tab
// to `onBacktab`, and turns pasted and dropped files into uploads while an upload is given.
//
// Each upload puts a placeholder with a token of its own into the text at once; its result
// replaces exactly that placeholder, so uploads finishing in any order never touch another
// upload's placeholder or text the person typed, and a placeholder the person removed stays gone.

#include <TarvoZezuzoz/Components/Text/PastedFile.h>
#include <TarvoZezuzoz/Live/ZezuzozAttachments.h>
#include <TarvoZezuzoz/Models/MentionState.h>
#include <TarvoZezuzoz/Models/TextQuery.h>

#include <QDateTime>
#include <QPlainTextEdit>
#include <QSet>

#include <functional>
#include <vector>

class AppState;

class MarkdownTextView final : public QPlainTextEdit {
    Q_OBJECT

public:
    using UploadResult = ZezuzozAPI::Result<ZezuzozAttachment>;
    using Upload = std::function<void(const PastedFile& file, std::function<void(UploadResult)> done)>;

    // The scripted demo's notice asking the editor on screen to paste from the clipboard.
    static constexpr auto demoPaste = "MarkdownEditor.demoPaste";

    explicit MarkdownTextView(QWidget* parent = nullptr);

    // From the host, not told back.
    void setText(const QString& text);
    QString text() const;
    // Clamped to the text; the view's own selection moves only when the clamped range differs.
    void setSelection(TextRange selection);
    TextRange selection() const;

    // Without an upload, pasted and dropped files are not attached and paste and drop stay as
    // the plain text view has them.
    void setUpload(Upload upload) { m_upload = std::move(upload); }
    bool hasUpload() const { return bool(m_upload); }
    void setOnKey(std::function<bool(MentionKey)> onKey) { m_onKey = std::move(onKey); }
    void setOnBacktab(std::function<void()> onBacktab) { m_onBacktab = std::move(onBacktab); }
    // The time that names pasted screenshots.
    void setNow(std::function<QDateTime()> now) { m_now = std::move(now); }
    // Follows the scripted demo's paste notice while the view is on screen.
    void followDemo(AppState& state);

    // Places the files' placeholders at the selection and starts their uploads.
    void attach(const std::vector<PastedFile>& files);

signals:
    void textEdited(const QString& text);
    void selectionEdited(TextRange selection);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void styleText();
    void spaceLines();
    void applyColors();
    void textChangedHere();
    void selectionChangedHere();
    bool routeKey(QKeyEvent* event);
    QString newToken() const;
    void finish(const QString& placeholder, const QString& result);

    Upload m_upload;
    std::function<bool(MentionKey)> m_onKey;
    std::function<void()> m_onBacktab;
    std::function<QDateTime()> m_now;
    // Set while the host's text or selection goes in, so it is not told back.
    bool m_fromHost = false;
    TextRange m_lastSelection;
    QSet<QString> m_tokens;
};
