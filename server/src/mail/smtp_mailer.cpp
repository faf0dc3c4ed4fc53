/*
 * Sends a formatted message through an SMTP relay with libcurl. Each message gets a fresh easy
 * handle that streams the text through readUpload from an Upload cursor. The envelope addresses
 * are taken from the angle brackets of the From and To values.
 */
#include <algorithm>
#include <cstring>
#include <mutex>

#include <curl/curl.h>

#include "mail/mailer.h"
#include "util/time_text.h"

namespace coffermaster::server {

namespace {

struct Upload {
  const std::string &text;
  std::size_t offset = 0;
};

std::size_t readUpload(char *buffer, std::size_t size, std::size_t count, void *user) {
  auto &upload = *static_cast<Upload *>(user);
  // libcurl asks for up to size*count bytes; returning 0 once the offset reaches the end finishes
  // the upload.
  const std::size_t chunk = std::min(size * count, upload.text.size() - upload.offset);
  std::memcpy(buffer, upload.text.data() + upload.offset, chunk);
  upload.offset += chunk;
  return chunk;
}

/// The bare address of "Name <addr@host>", as the SMTP envelope needs it.
std::string envelopeAddress(const std::string &address) {
  const auto open = address.rfind('<');
  const auto close = address.rfind('>');
  // A value without a well-ordered pair of brackets is used as it stands.
  if (open == std::string::npos || close == std::string::npos || close < open) return address;
  return address.substr(open + 1, close - open - 1);
}

class SmtpMailer final : public Mailer {
public:
  explicit SmtpMailer(MailSettings settings) : m_settings(std::move(settings)) {
    static std::once_flag curlReady;
    // curl_global_init runs once per process, however many mailers are built.
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  }

  bool send(const MailMessage &message) override {
    const auto text = formatMessage(m_settings.from, message, nowMillis());
    if (!text) return false;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return false;
    // Present, because makeMailer builds this mailer only when smtp is set.
    const SmtpSettings &smtp = *m_settings.smtp;
    const std::string from = envelopeAddress(m_settings.from);
    const std::string to = envelopeAddress(message.to);
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients(curl_slist_append(nullptr, to.c_str()),
                                                                           curl_slist_free_all);
    // Refers to *text, which outlives curl_easy_perform below.
    Upload upload{*text};
    curl_easy_setopt(curl.get(), CURLOPT_URL, smtp.url.c_str());
    // Credentials never travel in the clear: plain smtp:// must upgrade with STARTTLS.
    curl_easy_setopt(curl.get(), CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    // A relay with a certificate of its own authority is trusted through that authority, never by
    // switching the check off.
    if (!smtp.caFile.empty()) curl_easy_setopt(curl.get(), CURLOPT_CAINFO, smtp.caFile.c_str());
    if (!smtp.username.empty()) {
      curl_easy_setopt(curl.get(), CURLOPT_USERNAME, smtp.username.c_str());
      curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, smtp.password.c_str());
    }
    // libcurl copies string options, so the temporary built here may go at the end of the
    // statement.
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_FROM, ("<" + from + ">").c_str());
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(curl.get(), CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
    // No signals are used for timeouts, since send runs on other threads, such as the mail queue's
    // worker.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 30L);
    // Success means the relay accepted the whole transfer within 10 s to connect and 30 s in all.
    return curl_easy_perform(curl.get()) == CURLE_OK;
  }

private:
  MailSettings m_settings;
};

} // namespace

std::unique_ptr<Mailer> makeSmtpMailer(const MailSettings &settings) { return std::make_unique<SmtpMailer>(settings); }

} // namespace coffermaster::server
