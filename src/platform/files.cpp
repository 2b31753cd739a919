// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace cn::platform {

namespace {

// "a/b" becomes "a/b/", while "a/b/" stays as it is.
QString with_slash(QString path) {
    if (!path.endsWith('/')) path += '/';
    return path;
}

// The C library's message for errno, such as "No space left on device", decoded from the local
// 8-bit encoding.
QString system_reason(int error_number) { return QString::fromLocal8Bit(std::strerror(error_number)); }

// Created on first use and returned by reference, so set_file_system_calls can swap the object
// that every later read and write goes through.
std::unique_ptr<FileSystemCalls>& installed_calls() {
    static std::unique_ptr<FileSystemCalls> calls = std::make_unique<FileSystemCalls>();
    return calls;
}

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and says whether the system accepted it.
    bool close() {
        // fd_ becomes -1 before closing, so the destructor never closes the same descriptor a
        // second time, even when close fails.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// The permission bits a new file of the user gets.
mode_t new_file_mode() {
    // umask can only be read by setting it, so it is set to 0 and restored at once; with a mask of
    // 022 the result is 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The folder is fsynced so that the rename of an entry in it reaches the disk; a folder that
// cannot be opened is passed over silently.
void sync_folder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // Some file systems cannot sync a folder; the rename has been made all the same.
    (void)file_system_calls().fsync(fd);
    ::close(fd);
}

}  // namespace

// Each member hands its arguments to the system call of the same name and leaves errno as the
// system set it.
ssize_t FileSystemCalls::read(int fd, void* data, size_t size) { return ::read(fd, data, size); }
ssize_t FileSystemCalls::write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int FileSystemCalls::fsync(int fd) { return ::fsync(fd); }
int FileSystemCalls::rename(const char* from, const char* to) { return ::rename(from, to); }

FileSystemCalls& file_system_calls() { return *installed_calls(); }

void set_file_system_calls(std::unique_ptr<FileSystemCalls> calls) {
    installed_calls() = calls ? std::move(calls) : std::make_unique<FileSystemCalls>();
}

// An absolute path built from CLAVENOTE_DATA_DIR wins; otherwise CLAVENOTE_DATA_RELATIVE is
// resolved against the executable's folder and cleanPath folds away its ".." steps.
QString program_folder() {
    const QByteArray env = qgetenv("CLAVENOTE_DATA_DIR");
    if (!env.isEmpty()) return with_slash(QDir(QString::fromLocal8Bit(env)).absolutePath());
    const QString beside = QDir(QCoreApplication::applicationDirPath())
                               .absoluteFilePath(QStringLiteral(CLAVENOTE_DATA_RELATIVE));
    return with_slash(QDir::cleanPath(beside));
}

// Unlike the other folders, this one comes back without a trailing slash.
QString documents_folder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty() || !QDir(dir).exists()) dir = QDir::homePath();
    return dir;
}

QString user_folder() {
    QString path;
    const QByteArray env = qgetenv("CLAVENOTE_HOME");
    if (!env.isEmpty())
        path = QString::fromLocal8Bit(env);
    else
        path = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                   .absoluteFilePath(QStringLiteral("clavenote"));
    // Each call creates the folder when it is missing, and a failure here passes unnoticed;
    // user_folder_writable finds out whether files can be made in it.
    QDir().mkpath(path);
    return with_slash(QDir(path).absolutePath());
}

QString midi_temp_folder() {
    return user_folder() + QStringLiteral("midi_tmp/");
}

void make_midi_folder() {
    QDir().mkpath(midi_temp_folder());
}

bool is_regular_file(const QString& path, qint64 limit, ReadProblem* problem) {
    ReadProblem scratch;
    ReadProblem& p = problem ? *problem : scratch;
    // p is reset first, so nothing from an earlier call is left in a problem the caller passed in.
    p = ReadProblem{};
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // Looked at before opening: a device is never opened at all.
    if (::stat(name.constData(), &st) != 0) {
        p.missing = errno == ENOENT;
        p.reason = system_reason(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        p.reason = QStringLiteral("it is not a regular file");
        return false;
    }
    // Opened as well, without waiting, in case it was swapped since it was looked at.
    Descriptor fd(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        p.missing = errno == ENOENT;
        p.reason = system_reason(errno);
        return false;
    }
    if (::fstat(fd.get(), &st) != 0) {
        p.reason = system_reason(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        p.reason = QStringLiteral("it is not a regular file");
        return false;
    }
    // A file of exactly limit bytes is accepted; only a larger one is refused.
    if (st.st_size > limit) {
        p.reason = QStringLiteral("it is larger than %1 bytes").arg(limit);
        return false;
    }
    return true;
}

namespace {

// The probe's answer, once a run (per user folder, for tests that change it).
struct WritableProbe {
    QString folder;
    bool writable = true;
    QString reason;
};

// mkostemp replaces XXXXXX with unique characters and creates the file exclusively, which shows
// that a new file can be made; the file is removed at once.
WritableProbe probe_user_folder() {
    WritableProbe probe;
    probe.folder = user_folder();
    QByteArray name = QFile::encodeName(probe.folder) + ".clavenote-probe.XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        probe.writable = false;
        probe.reason = system_reason(errno);
        return probe;
    }
    ::close(fd);
    ::unlink(name.constData());
    return probe;
}

}  // namespace

bool user_folder_writable(QString* reason) {
    // The folder "\n" never equals what user_folder returns, so the first call always probes;
    // later calls probe again only when user_folder has changed, for example through
    // CLAVENOTE_HOME.
    static WritableProbe probe{QStringLiteral("\n"), true, {}};
    if (probe.folder != user_folder()) probe = probe_user_folder();
    if (reason) *reason = probe.reason;
    return probe.writable;
}

bool user_folder_writable_now(QString* reason) {
    const WritableProbe probe = probe_user_folder();
    if (reason) *reason = probe.reason;
    return probe.writable;
}

std::optional<QByteArray> read_file(const QString& path, qint64 limit, ReadProblem* problem) {
    ReadProblem scratch;
    ReadProblem& p = problem ? *problem : scratch;
    p = ReadProblem{};
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    Descriptor fd(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        p.missing = errno == ENOENT;
        p.reason = system_reason(errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        p.reason = system_reason(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        p.reason = QStringLiteral("it is not a regular file");
        return std::nullopt;
    }
    const auto too_large = [&] {
        p.reason = QStringLiteral("it is larger than %1 bytes").arg(limit);
        return std::nullopt;
    };
    if (st.st_size > limit) return too_large();

    QByteArray bytes;
    // The buffer starts at the measured size; the loop below grows it when the file turns out
    // longer.
    bytes.resize(static_cast<qsizetype>(st.st_size));
    qint64 have = 0;
    for (;;) {
        // The file may have grown since it was measured: read one byte past the limit to see.
        if (have == bytes.size()) {
            if (have > limit) return too_large();
            bytes.resize(static_cast<qsizetype>(std::min<qint64>(limit + 1, have + 65536)));
        }
        const ssize_t n = file_system_calls().read(fd.get(), bytes.data() + have,
                                                   static_cast<size_t>(bytes.size() - have));
        if (n < 0) {
            // A read cut short by a signal is simply tried again.
            if (errno == EINTR) continue;
            p.reason = system_reason(errno);
            return std::nullopt;
        }
        if (n == 0) break;
        have += n;
    }
    if (have > limit) return too_large();
    // The buffer is trimmed to the bytes actually read, which also covers a file that shrank after
    // it was measured.
    bytes.resize(static_cast<qsizetype>(have));
    return bytes;
}

bool write_file_atomically(const QString& path, const QByteArray& bytes, QString* error) {
    const auto failed = [error](const QString& reason) {
        if (error) *error = reason;
        return false;
    };
    const QByteArray target = QFile::encodeName(path);
    // Keeping the temporary file in the target's folder keeps the rename within one file system;
    // mkostemp fills in the six X and creates the file with owner-only permissions.
    QByteArray temporary = target + ".XXXXXX";
    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) return failed(system_reason(errno));
    // From here on the temporary file goes again on every failure.
    struct Remover {
        const QByteArray& name;
        bool keep = false;
        ~Remover() {
            if (!keep) ::unlink(name.constData());
        }
    } remover{temporary};

    // The new file keeps the permissions of the one it replaces.
    struct stat old {};
    // stat follows a link, so the permissions copied are those of the file the link points to; the
    // 07777 mask also keeps setuid, setgid and sticky bits.
    const mode_t mode = ::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode) ? (old.st_mode & 07777)
                                                                                      : new_file_mode();
    if (::fchmod(fd.get(), mode) != 0) return failed(system_reason(errno));

    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = file_system_calls().write(fd.get(), data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed(system_reason(errno));
        }
        // A write that accepts nothing while bytes remain is reported as a full disk.
        if (n == 0) return failed(system_reason(ENOSPC));
        data += n;
        left -= n;
    }
    if (file_system_calls().fsync(fd.get()) != 0) return failed(system_reason(errno));
    struct stat written {};
    if (::fstat(fd.get(), &written) != 0) return failed(system_reason(errno));
    if (written.st_size != bytes.size())
        return failed(QStringLiteral("only %1 of %2 bytes reached the disk").arg(written.st_size).arg(bytes.size()));
    // The close is checked as well, because some write errors only show up when the descriptor is
    // closed.
    if (!fd.close()) return failed(system_reason(errno));
    if (file_system_calls().rename(temporary.constData(), target.constData()) != 0)
        return failed(system_reason(errno));
    // After the rename the temporary name no longer exists, and keep stops Remover from unlinking
    // whatever might later carry that name.
    remover.keep = true;
    const qsizetype slash = target.lastIndexOf('/');
    // "/home/u/cnwin.set" syncs "/home/u", "/cnwin.set" syncs "/", and a bare "cnwin.set" syncs
    // ".".
    sync_folder(slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash));
    return true;
}

namespace {

// True when the name ends in a temporary file's ending: a dot and six letters or digits.
bool has_temporary_ending(const QByteArray& name) {
    // For "cnwin.set.a1B2c3" the seventh character from the end is the dot, and the six after it
    // are all letters or digits.
    if (name.size() < 7 || name[name.size() - 7] != '.') return false;
    for (qsizetype i = name.size() - 6; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

}  // namespace

int remove_stale_temporary_files(const QString& folder, const QStringList& name_patterns) {
    // The patterns are matched by the C library, as QDir would (any case, a leading
    // dot like any letter): the start needs no regular expression.
    std::vector<QByteArray> patterns;
    for (const QString& pattern : name_patterns)
        patterns.push_back(QFile::encodeName(pattern + QStringLiteral(".??????")));
    const QDir dir(folder);
    int removed = 0;
    // Hidden brings in names that start with a dot, and System brings in entries such as broken
    // links; lstat below sorts out which of them may be removed.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QByteArray native = QFile::encodeName(name);
        if (!has_temporary_ending(native)) continue;
        if (std::none_of(patterns.begin(), patterns.end(), [&](const QByteArray& p) {
                return ::fnmatch(p.constData(), native.constData(), FNM_CASEFOLD) == 0;
            }))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat st {};
        // Only plain files of ours; a link is never followed.
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) continue;
        // Only unlinks that succeed are counted.
        if (::unlink(path.constData()) == 0) ++removed;
    }
    return removed;
}

void remove_stale_temporary_files() {
    remove_stale_temporary_files(user_folder(), {QStringLiteral("cnwin.set"), QStringLiteral("cnwin.ss"),
                                                  QStringLiteral("cnwin.set.damaged-*")});
    // MIDI files are listed in both cases of the ending.
    remove_stale_temporary_files(midi_temp_folder(), {QStringLiteral("*.mid"), QStringLiteral("*.MID")});
}

}  // namespace cn::platform
