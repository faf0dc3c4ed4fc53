#pragma once
// The texts of the mails that invitations send.

#include <optional>
#include <string>

#include "mail/mailer.h"

namespace coffermaster::server {

/// The invitation with its page link `<publicUrl>/einladung/<token>` and the desktop deep link
/// `coffermaster://einladung/<token>`.
MailMessage invitationMail(const std::string &publicUrl, const std::string &email,
                           const std::optional<std::string> &inviterName, const std::string &token);
MailMessage invitationCodeMail(const std::string &email, const std::string &code, int validMinutes);

} // namespace coffermaster::server
