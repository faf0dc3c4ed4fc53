#include "updater_commands.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThreadPool>
#include <memory>

#include "app_identity.h"
#include "updater/pending_update.h"
#include "updater/update_check.h"
#include "updater/update_codes.h"
#include "updater/update_install.h"
#include "updater/update_settings.h"
#include "updater/updater_transport.h"
#include "updater_restart.h"

namespace coffermaster::shell {

namespace {

/// A feed is a few hundred bytes; far more is not a feed.
constexpr qint64 kMaxFeedBytes = 1024 * 1024;

/// Everything the two commands share for the life of the process; used on the GUI thread
/// except for `pending`, which is guarded by its own lock.
class Updater {
public:
  Updater()
      : m_settings(builtInUpdaterSettings()),
        // Taken now: once the executable is replaced, the running process can no longer tell
        // where it was started from.
        m_program(QCoreApplication::applicationFilePath()), m_arguments(QCoreApplication::arguments().mid(1)),
        m_transport(m_settings.extraCertificates) {}

  void check(const Respond &respond) {
    const FeedEndpoint endpoint = checkFeedEndpoint(m_settings.feedAddress);
    if (auto answer = answerWithoutFetch(endpoint)) return respond(*answer);
    // The page checks on its own at start, so checks and installs overlap: an install between
    // this check's start and its answer makes the answer stale for `Pending`.
    const auto ticket = m_pending.checkStarted();
    m_transport.get(endpoint.url, "application/json", kMaxFeedBytes, [this, respond, ticket](const HttpOutcome &feed) {
      respond(concludeUpdateCheck(feed, QString::fromLatin1(kVersion), currentUpdateTarget(), m_pending, ticket));
    });
  }

  void install(const Respond &respond) {
    auto offer = m_pending.take();
    if (!offer) return respond(CommandResult::failure(QString::fromLatin1(update_code::kNoUpdate)));
    const QUrl url = offer->downloadUrl;
    m_transport.get(url, "application/octet-stream", kMaxPackageBytes,
                    [this, respond, offer = std::move(*offer)](HttpOutcome download) mutable {
                      verifyAndInstall(std::move(offer), std::move(download), respond);
                    });
  }

private:
  // Hashing, checking and unpacking a large package would freeze the window; a worker does it.
  void verifyAndInstall(UpdateOffer offer, HttpOutcome download, const Respond &respond) {
    const QFileInfo executable(m_program);
    const InstallLocation location{executable.absolutePath(), executable.fileName()};
    // Only copies cross to the worker: the updater itself stays on the GUI thread.
    QThreadPool::globalInstance()->start([location, offer = std::move(offer), download = std::move(download),
                                          publicKey = m_settings.publicKey, program = m_program,
                                          arguments = m_arguments, respond] {
      const auto installer = makePlatformUpdateInstaller(location);
      const InstallOutcome outcome =
          installDownloadedUpdate(offer, download, publicKey, QString::fromLatin1(kVersion), *installer);
      if (outcome == InstallOutcome::Failed) {
        return respond(CommandResult::failure(QString::fromLatin1(update_code::kInstallFailed)));
      }
      // A successful install never answers: the shell ends and the new version starts.
      QMetaObject::invokeMethod(QCoreApplication::instance(), [outcome, program, arguments] {
        if (outcome == InstallOutcome::Installed) {
          exitAndStart(program, arguments);
        } else {
          exitForInstaller();
        }
      });
    });
  }

  const UpdaterSettings m_settings;
  Pending m_pending;
  const QString m_program;
  const QStringList m_arguments;
  // Last, so it goes first: replies it aborts on the way out may still reach `m_pending`.
  UpdaterTransport m_transport;
};

} // namespace

void addUpdaterCommands(CommandTable &table) {
  auto updater = std::make_shared<Updater>();
  table.add({QStringLiteral("update_check"), {}, [updater](const QJsonObject &, const Respond &respond) {
               updater->check(respond);
             }});
  table.add({QStringLiteral("update_install"), {}, [updater](const QJsonObject &, const Respond &respond) {
               updater->install(respond);
             }});
}

} // namespace coffermaster::shell
