#pragma once
// Sends mail on a thread of its own, for answers that must not wait for the relay or reveal by
// their timing whether a mail went out at all (invitation codes). Stopping sends what is queued.
//
//   MailQueue queue(*mailer);
//   queue.post(invitationCodeMail(email, code, 15));

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "mail/mailer.h"

namespace coffermaster::server {

class MailQueue {
public:
  explicit MailQueue(Mailer &mailer);
  ~MailQueue();
  MailQueue(const MailQueue &) = delete;
  MailQueue &operator=(const MailQueue &) = delete;

  void post(MailMessage message);

private:
  void run();

  Mailer &m_mailer;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<MailMessage> m_queue;
  bool m_stopping = false;
  std::thread m_worker;
};

} // namespace coffermaster::server
