/*
 * Builds the German texts of the two invitation mails: the invitation, with browser and desktop
 * links to its token, and the short code mail.
 */
#include "invitations/invitation_mail.h"

namespace coffermaster::server {

MailMessage invitationMail(const std::string &publicUrl, const std::string &email,
                           const std::optional<std::string> &inviterName, const std::string &token) {
  // Without an inviter name the sentence falls back to the passive form.
  const std::string who = inviterName ? *inviterName + " hat dich" : "Du wurdest";
  // The seven days stated in the text are written out here, not read from kInvitationValidMillis.
  std::string text = "Hallo,\n\n" + who + " zu Coffermaster eingeladen.\n\n" +
                     "Einladung im Browser öffnen:\n" + publicUrl + "/einladung/" + token + "\n\n" +
                     "Einladung in der Desktop-App öffnen:\ncoffermaster://einladung/" + token + "\n\n" +
                     "Du legst dort dein Konto mit deinem eigenen Masterpasswort an. "
                     "Die Einladung gilt 7 Tage.\n";
  return MailMessage{email, "Einladung zu Coffermaster", std::move(text)};
}

MailMessage invitationCodeMail(const std::string &email, const std::string &code, int validMinutes) {
  // The code stands alone on an indented line.
  std::string text = "Hallo,\n\ndein Code für die Einladung zu Coffermaster lautet:\n\n    " + code + "\n\n" +
                     "Er gilt " + std::to_string(validMinutes) +
                     " Minuten. Wenn du keinen Code angefordert hast, kannst du diese E-Mail ignorieren.\n";
  return MailMessage{email, "Dein Einladungscode für Coffermaster", std::move(text)};
}

} // namespace coffermaster::server
