#include "mail/mail_queue.h"

namespace coffermaster::server {

MailQueue::MailQueue(Mailer &mailer) : m_mailer(mailer), m_worker([this] { run(); }) {}

MailQueue::~MailQueue() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_one();
  m_worker.join();
}

void MailQueue::post(MailMessage message) {
  {
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(message));
  }
  m_wake.notify_one();
}

void MailQueue::run() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
    if (m_queue.empty()) return; // stopping, and everything is sent
    MailMessage message = std::move(m_queue.front());
    m_queue.pop_front();
    lock.unlock();
    m_mailer.send(message); // a code that did not go out is simply requested again
    lock.lock();
  }
}

} // namespace coffermaster::server
