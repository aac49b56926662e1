#pragma once

// The chip of one attached file: its name between a document symbol and an arrow. A click has the
// signed-in factory's client download the file and open it, or show it in the file manager when
// its kind is not one that is safe to open.

#include <QAbstractButton>
#include <QPointer>
#include <QString>

class ZezuzozAttachments;

class AttachmentChip final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int chipHeight = 28;

    AttachmentChip(QString name, QString path, ZezuzozAttachments* attachments, QWidget* parent = nullptr);

    const QString& name() const { return m_name; }
    const QString& path() const { return m_path; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openAttachment();

    QString m_name;
    QString m_path;
    QPointer<ZezuzozAttachments> m_attachments;
};
