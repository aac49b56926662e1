#pragma once

// A diagram card's preview: the picture of the diagram's page, drawn by the shared drawer at the
// preview's size in the scheme the card is shown in, inside a rounded frame. It is a picture, so it
// takes no scrolling or selection; a click anywhere on it is the card's click. A new picture is asked
// for when the page would differ (another scheme) or the size changes.

#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>

class CoalescedCall;
class DiagramPreviews;

class DiagramPreview final : public QWidget {
    Q_OBJECT

public:
    static constexpr int previewHeight = 280;

    DiagramPreview(std::string source, std::shared_ptr<DiagramPreviews> drawer, QWidget* parent = nullptr);
    ~DiagramPreview() override;

    // The page the picture shows, or will once drawn.
    const QString& html() const { return m_html; }
    bool drawn() const { return !m_picture.isNull() && m_pictured == m_html; }
    const QImage& picture() const { return m_picture; }

signals:
    void clicked();
    void pictured();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ask();

    std::string m_source;
    std::shared_ptr<DiagramPreviews> m_drawer;
    std::unique_ptr<CoalescedCall> m_later;
    QString m_html;
    QSize m_asked;
    QImage m_picture;
    QString m_pictured;
};
