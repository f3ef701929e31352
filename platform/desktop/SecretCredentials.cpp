/*
 * Stores named secrets in the desktop's secret service or in a private text file. The constructor
 * picks the backend with a time-limited D-Bus probe, and the choice holds for the life of the
 * object. Even with the service chosen, the file still matters: Load falls back to it, while Store
 * and Remove clear the key from it. A change to the file reads all entries into a map, alters them
 * and writes the whole file again; a read error stops the change before anything is overwritten.
 */
#include "platform/desktop/SecretCredentials.h"

#include <fcntl.h>
#include <libsecret/secret.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/Files.h"

namespace korvex {
namespace {

constexpr const char* kFileHeader = "korvex-credentials 1\n";
constexpr int kProbeTimeoutMs = 1000;

// Lookups match on the schema name and the attribute, so changing either would hide secrets
// already stored. The zero initialisation leaves the next attribute name null, which ends the list
// for libsecret.
const SecretSchema* Schema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "org.korvex.Credential";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0].name = "key";
        s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return s;
    }();
    return &schema;
}

// Takes ownership of a GError and turns it into a message; never includes the secret, which
// libsecret does not put in its errors either.
std::string TakeError(GError* error, const char* what) {
    std::string msg = std::string(what) + ": " + (error && error->message ? error->message : "unknown error");
    if (error) g_error_free(error);
    return msg;
}

// Cancels a GCancellable when the deadline passes, so no D-Bus step of the probe can hang.
class Deadline {
  public:
    explicit Deadline(int ms) : cancellable_(g_cancellable_new()) {
        // Started in the constructor body, when the mutex, the condition variable and the flag
        // already exist.
        thread_ = std::thread([this, ms] {
            std::unique_lock<std::mutex> lock(mutex_);
            // wait_for returns the predicate's value, so it is false only if the time ran out with
            // done_ still unset; a spurious wakeup does not cancel.
            if (!cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return done_; }))
                g_cancellable_cancel(cancellable_);
        });
    }
    // The order matters: set the flag under the lock, wake the thread, join it, and only then
    // release the cancellable, which the thread may use until it ends. If the flag is set before
    // the thread begins to wait, the predicate lets it leave at once.
    ~Deadline() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        cv_.notify_all();
        thread_.join();
        g_object_unref(cancellable_);
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
    GCancellable* get() const { return cancellable_; }

  private:
    GCancellable* cancellable_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool done_ = false;
    std::thread thread_;
};

std::string SessionBusAddress() {
    if (const char* env = std::getenv("DBUS_SESSION_BUS_ADDRESS"); env && *env) return env;
    // Without an explicit address, the usual socket in the runtime folder is taken, but only if
    // the folder is an absolute path and the entry really is a socket.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        std::string socket = std::string(runtime) + "/bus";
        struct stat st {};
        if (::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return "unix:path=" + socket;
    }
    // GLib would now try to autolaunch a bus through X11; that is slow and starts a daemon.
    return "";
}

// In the file a tab separates key from secret and a newline ends the entry, so neither may appear
// raw. Backslash is escaped too, otherwise a secret holding a backslash followed by t would come
// back as a tab.
std::string Escape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string Unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // A lone backslash at the end has nothing to escape and is kept as it is.
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char c = s[++i];
        // Any other escaped character stands for itself, which is also how a doubled backslash
        // becomes a single one.
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c == '0' ? '\0' : c;
    }
    return out;
}

}  // namespace

std::string SecretCredentials::DefaultFile() {
    return Files::ConfigFolder() + "/credentials";
}

bool SecretCredentials::SecretServiceAnswers() {
    std::string address = SessionBusAddress();
    if (address.empty()) return false;
    // One deadline spans both connecting and the ping. The call's own timeout starts later, so the
    // deadline is what bounds the two together.
    Deadline deadline(kProbeTimeoutMs);
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, deadline.get(), &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    // Ping reaches a running service and starts an activatable one; either way it must answer.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.DBus.Peer", "Ping",
        nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, kProbeTimeoutMs, deadline.get(), &error);
    // An error reply, a timeout and a cancelled call all come back as null and count as no
    // service.
    bool answers = reply != nullptr;
    if (reply) g_variant_unref(reply);
    g_clear_error(&error);
    // This connection was opened for the probe alone, so closing it does not affect the shared
    // session bus connection.
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return answers;
}

void SecretCredentials::Disconnect() {
    secret_service_disconnect();
}

SecretCredentials::SecretCredentials(std::string file, bool probe) : file_(std::move(file)) {
    // Leaving early keeps the default backend, the file.
    if (!probe || !SecretServiceAnswers()) return;
    backend_ = Backend::SecretService;
    // GLib ends the whole process when the shared session bus goes away; a restarted desktop
    // session must cost us the keyring, not the game.
    if (GDBusConnection* shared = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
        // g_bus_get_sync hands out one connection shared by the whole process, so the setting
        // outlasts the reference dropped on the next line.
        g_dbus_connection_set_exit_on_close(shared, FALSE);
        g_object_unref(shared);
    }
}

Status SecretCredentials::Store(std::string_view key, std::string_view secret) {
    if (backend_ == Backend::File) return FileStore(key, secret);
    // libsecret takes the secret as a C string and would cut it at the first NUL. The file backend
    // has no such limit, since Escape encodes the character.
    if (secret.find('\0') != std::string_view::npos)
        return Error{"the secret service cannot hold a secret with a NUL character"};
    // The views need not end in a NUL, so the C calls get copies that do.
    std::string k(key), s(secret), label = "Korvex: " + k;
    GError* error = nullptr;
    if (!secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), s.c_str(), nullptr,
                                    &error, "key", k.c_str(), nullptr))
        return Error{TakeError(error, "cannot store credential")};
    // A copy saved while no service ran would otherwise outlive this one.
    if (Files::Exists(file_)) return FileRemove(key);
    return Status::Ok();
}

Result<std::optional<std::string>> SecretCredentials::Load(std::string_view key) {
    if (backend_ == Backend::SecretService) {
        std::string k(key);
        GError* error = nullptr;
        gchar* found = secret_password_lookup_sync(Schema(), nullptr, &error, "key", k.c_str(), nullptr);
        // A null result alone means no such item; only the error tells a failed lookup from a
        // missing key.
        if (error) return Error{TakeError(error, "cannot read credential")};
        if (found) {
            std::string out(found);
            // The text is copied first, because this call wipes and frees libsecret's buffer.
            secret_password_free(found);
            return std::optional<std::string>(std::move(out));
        }
        // A missing key is a success with an empty optional, not an error.
        if (!Files::Exists(file_)) return std::optional<std::string>();
    }
    Result<Entries> entries = ReadFile();
    if (!entries) return Error{entries.error()};
    auto it = entries->find(key);
    if (it == entries->end()) return std::optional<std::string>();
    return std::optional<std::string>(it->second);
}

Status SecretCredentials::Remove(std::string_view key) {
    if (backend_ == Backend::SecretService) {
        std::string k(key);
        GError* error = nullptr;
        // The return value is also false when nothing matched, so only the error is examined. The
        // file is cleared afterwards, or Load would still find the key there.
        secret_password_clear_sync(Schema(), nullptr, &error, "key", k.c_str(), nullptr);
        if (error) return Error{TakeError(error, "cannot remove credential")};
        if (!Files::Exists(file_)) return Status::Ok();
    }
    return FileRemove(key);
}

Result<SecretCredentials::Entries> SecretCredentials::ReadFile() const {
    // O_NOFOLLOW: a link planted at our name must not make us read (or later chmod) another file.
    int fd = ::open(file_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // No file yet simply means no entries, so the first FileStore can start from an empty map.
        if (errno == ENOENT) return Entries{};
        return Error{"cannot read credentials " + file_ + ": " + std::strerror(errno)};
    }
    struct stat st {};
    // The checks use the open descriptor rather than the path, so they apply to the very file that
    // is read below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
        ::close(fd);
        return Error{"credentials " + file_ + " is not a file of this user"};
    }
    // The mask picks the rights of group and others: 0644 leaves 044 and gets narrowed, 0600
    // leaves 0 and passes.
    if (st.st_mode & 077) {
        ::fchmod(fd, 0600);
        std::fprintf(stderr, "korvex: credentials file %s was readable by others; made it private\n",
                     file_.c_str());
    }
    std::string text;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // close may change errno, so the cause is saved first.
            int err = errno;
            ::close(fd);
            return Error{"cannot read credentials " + file_ + ": " + std::strerror(err)};
        }
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);

    Entries entries;
    std::string_view rest(text);
    // The header is optional when reading; text without it is parsed the same way.
    if (rest.starts_with(kFileHeader)) rest.remove_prefix(std::strlen(kFileHeader));
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // The last line may lack its newline; then everything left is consumed, which ends the
        // loop.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        size_t tab = line.find('\t');
        if (tab == std::string_view::npos) continue;  // damaged line: skip it, keep the others
        // Splitting at the first tab is enough because Escape leaves no raw tab in a key. If a key
        // appears twice, the later line wins.
        entries.insert_or_assign(Unescape(line.substr(0, tab)), Unescape(line.substr(tab + 1)));
    }
    return entries;
}

Status SecretCredentials::WriteFile(const Entries& entries) const {
    size_t slash = file_.find_last_of('/');
    // A name without a slash lies in the current folder, and a slash at position 0 means the root;
    // neither has a folder to create. For /a/b/credentials the folder is /a/b.
    if (slash != std::string::npos && slash > 0) {
        std::string folder = file_.substr(0, slash);
        if (Status s = Files::CreateFolders(folder, 0700); !s) return s;
        // An existing folder of ours with wider rights is narrowed; one of another user is left be.
        struct stat st {};
        if (::stat(folder.c_str(), &st) == 0 && st.st_uid == ::getuid() && (st.st_mode & 077))
            ::chmod(folder.c_str(), 0700);
    }
    // Removing the last entry deletes the file instead of leaving one with only a header.
    if (entries.empty()) return Files::DeleteFile(file_);
    std::string text = kFileHeader;
    for (const auto& [k, v] : entries) text += Escape(k) + "\t" + Escape(v) + "\n";
    return Files::WriteTextAtomic(file_, text, 0600);
}

Status SecretCredentials::FileStore(std::string_view key, std::string_view secret) {
    Result<Entries> entries = ReadFile();
    if (!entries) return Error{entries.error()};
    entries->insert_or_assign(std::string(key), std::string(secret));
    return WriteFile(*entries);
}

Status SecretCredentials::FileRemove(std::string_view key) {
    Result<Entries> entries = ReadFile();
    if (!entries) return Error{entries.error()};
    auto it = entries->find(key);
    // An absent key is a success, and the file is not rewritten.
    if (it == entries->end()) return Status::Ok();
    entries->erase(it);
    return WriteFile(*entries);
}

}  // namespace korvex
