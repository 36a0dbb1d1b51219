#pragma once

#include <string>
#include <vector>

namespace kits {

// Stand-in for the QQ kit: whether QQ is installed is set by tests; the URLs it is handed when
// QQ returns control are recorded.
class QQKit {
public:
    static QQKit& shared();

    void registerApp(std::string appId) { appId_ = std::move(appId); }
    const std::string& appId() const { return appId_; }

    bool isQQInstalled() const { return installed_; }
    void setInstalledForTesting(bool installed) { installed_ = installed; }

    // Handled when the URL has the scheme "tencent<appId>".
    bool handleOpenURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return opened_; }

    void resetForTesting() { *this = QQKit(); }

private:
    std::string appId_;
    bool installed_ = false;
    std::vector<std::string> opened_;
};

}  // namespace kits
