#pragma once

#include <string>

#include "platform/ui/WebEngine.hpp"

namespace testsupport {

// A web engine that does nothing of itself, as a busy or slow one would seem: the test tells its
// view what the page does through client, and a test's own engine overrides what it answers.
class InertEngine : public ui::WebEngine {
public:
    explicit InertEngine(Client& client) : client(client) {}

    // The view the engine serves.
    Client& client;

    void loadURL(const std::string&) override {}
    void loadHTML(const std::string&, const std::string&) override {}
    void stopLoading() override {}
    void evaluate(const std::string&, ScriptCompletion) override {}
    void addScriptMessageHandler(const std::string&) override {}
    void removeScriptMessageHandler(const std::string&) override {}
    void setSize(ui::Size) override {}
    ui::Point scrollPosition() const override { return {}; }
    void scrollTo(ui::Point) override {}
    ui::ImagePtr snapshot() const override { return nullptr; }
};

}  // namespace testsupport
