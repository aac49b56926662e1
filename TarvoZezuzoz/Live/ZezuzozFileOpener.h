#pragma once

// Hands a file to the desktop: opened with its default application, or shown in the file manager.

#include <QString>

class ZezuzozFileOpener {
public:
    virtual ~ZezuzozFileOpener() = default;
    virtual void open(const QString& file) = 0;
    virtual void reveal(const QString& file) = 0;
};

// The desktop's own: the default application through QDesktopServices, the file manager through
// the freedesktop FileManager1 interface.
class DesktopFileOpener final : public ZezuzozFileOpener {
public:
    void open(const QString& file) override;
    void reveal(const QString& file) override;
};
