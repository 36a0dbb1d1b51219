// What a test's HTTP request ended with, recorded by the request's own completion and failure
// handlers: how often each was called, and what it was given last.
#pragma once

#include <optional>

#include "platform/net/HttpRequest.hpp"

namespace testsupport {

struct RequestOutcome {
    int completions = 0;
    int failures = 0;
    std::optional<net::HttpResponse> response;
    std::optional<net::HttpError> error;

    // Sets request's handlers to record into this outcome, which must outlive the request's end.
    void recordFrom(net::HttpRequest& request) {
        request.setCompletion([this](const net::HttpResponse& answer) {
            ++completions;
            response = answer;
        });
        request.setFailure([this](const net::HttpError& failure) {
            ++failures;
            error = failure;
        });
    }
};

}  // namespace testsupport
