// The mail to the developer ("Написать разработчику…" in the status menu and on the settings
// page): a fixed subject and a body with room for the user's text above a short English system
// report, handed to the user's mail application as a "mailto" URL. Nothing is sent by the
// application itself. Without a mail application the address and the text go to the
// pasteboard and an alert says so. Main thread only, from user actions.
#pragma once

#include <string>

namespace tessaline {

class BarModel;

namespace Feedback {

// The support address the mail goes to.
inline constexpr const char* email = "support@tessaline.app";

// Opens the mail in the mail application, or falls back to the pasteboard and an alert.
void compose(BarModel& model);
// Hands a message to the mail application; true when it took it.
bool send(const std::string& subject, const std::string& body);
// The bundle's "CFBundleShortVersionString (CFBundleVersion)", "?" for a missing value or one
// that is not text (the report's first line and the settings page's version row).
std::string versionText();
// Two lines: the application, system, machine and screens; the bar's mode, theme, shape,
// pet and interface language.
std::string systemInfo(const BarModel& model);
// The "mailto" URL of a message to the support address, values percent-encoded.
std::string mailURL(const std::string& subject, const std::string& body);

}  // namespace Feedback

}  // namespace tessaline
