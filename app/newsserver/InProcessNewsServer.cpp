/*
 * Runs NewsServer and keeps the "NewsServerAddress" setting pointed at it; running_ makes stop()
 * act once, so an explicit stop followed by destruction resets the shared client only once.
 */
#include "app/newsserver/InProcessNewsServer.hpp"

#include "platform/core/Settings.hpp"
#include "platform/net/HttpClient.hpp"

InProcessNewsServer::~InProcessNewsServer() {
    stop();
}

bool InProcessNewsServer::start() {
    if (!NewsServer::start()) return false;
    running_ = true;
    pointSettingsHere();
    return true;
}

void InProcessNewsServer::pointSettingsHere() const {
    core::Settings::standard().set("NewsServerAddress", baseUrl());
}

void InProcessNewsServer::stop() {
    if (!running_) return;
    running_ = false;
    net::HttpClient::resetSharedForTesting();
    NewsServer::stop();
}
