// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/notification.h"

#include <systemd/sd-bus.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace commandline {

namespace {

// A service that takes longer is not there for this run.
constexpr uint64_t callTimeoutMicroseconds = 5'000'000;

using Bus = std::unique_ptr<sd_bus, sd_bus* (*)(sd_bus*)>;

platform::Error busError(const std::string& what, int code) {
    return platform::Error{what + ": " + std::strerror(-code)};
}

// The bus the environment names, else the user's own.
platform::Result<Bus> sessionBus() {
    sd_bus* opened = nullptr;
    const bool named = std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr ||
                       std::getenv("XDG_RUNTIME_DIR") != nullptr;
    int result = 0;
    if (named) {
        result = sd_bus_open_user(&opened);
    } else {
        result = sd_bus_new(&opened);
        if (result >= 0) {
            const std::string address =
                "unix:path=/run/user/" + std::to_string(::getuid()) + "/bus";
            result = sd_bus_set_address(opened, address.c_str());
            if (result >= 0)
                result = sd_bus_set_bus_client(opened, 1);
            if (result >= 0)
                result = sd_bus_start(opened);
        }
    }
    Bus bus(opened, &sd_bus_flush_close_unref);
    if (result < 0)
        return busError("No session bus", result);
    return bus;
}

} // namespace

platform::Status showNotification(const std::string& summary, const std::string& body) {
    platform::Result<Bus> bus = sessionBus();
    if (!bus)
        return bus.error();
    sd_bus* connection = bus.value().get();
    (void)sd_bus_set_method_call_timeout(connection, callTimeoutMicroseconds);
    // SD_BUS_ERROR_NULL, which is a C compound literal.
    sd_bus_error error{nullptr, nullptr, 0};
    sd_bus_message* reply = nullptr;
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints,
    // expire_timeout): no actions, the desktop entry as the one hint, and the
    // server's own time-out.
    const int result = sd_bus_call_method(
        connection, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
        "org.freedesktop.Notifications", "Notify", &error, &reply, "susssasa{sv}i", "Corvane",
        uint32_t{0}, "dialog-warning", summary.c_str(), body.c_str(), 0, 1, "desktop-entry", "s",
        "corvane", int32_t{-1});
    sd_bus_message_unref(reply);
    std::string why = error.message != nullptr ? error.message : "";
    sd_bus_error_free(&error);
    if (result < 0)
        return platform::Error{
            "No notification service answered" +
            (why.empty() ? std::string(": ") + std::strerror(-result) : ": " + why)};
    return platform::success();
}

} // namespace commandline
