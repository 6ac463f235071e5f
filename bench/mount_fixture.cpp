/*
 * Produces mountinfo text for benchmarks plus small file helpers. MountInfoText writes a root
 * line, synthetic desktop mounts of five kinds, and optionally one line for a real folder whose
 * numbers come from statx. TempDir owns a mkdtemp folder and removes it recursively when
 * destroyed.
 */
#include "bench/mount_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace bench {
namespace {

// The kernel writes blanks in mount points as \040.
std::string Escape(const std::string& path) {
  std::string out;
  // Each blank becomes the four characters \040, so "USB DISK 3" becomes "USB\040DISK\0403".
  for (char c : path) out += c == ' ' ? std::string("\\040") : std::string(1, c);
  return out;
}

std::string Line(const std::string& mountId, const std::string& device, const std::string& mountPoint,
                 const std::string& type, const std::string& source, const std::string& options) {
  // Mountinfo field order: mount ID, parent 1, major:minor, root, mount point, options, one
  // optional field, the - separator, type, source, super options.
  return mountId + " 1 " + device + " / " + Escape(mountPoint) + " rw,nosuid,nodev,relatime shared:1 - " + type + " " +
         source + " " + options + "\n";
}

std::string Line(int id, const std::string& mountPoint, const std::string& type, const std::string& source,
                 const std::string& options) {
  // Derives fake numbers from the index: id 7 gives mount ID 37 and device 15:7, so lines differ
  // by index.
  return Line(std::to_string(id + 30), std::to_string(8 + id % 250) + ":" + std::to_string(id % 64), mountPoint, type,
              source, options);
}

// The device's line names the mount and device that its folder is really
// on, as the kernel would, so that a write checks out against it.
std::string DeviceLine(const std::string& mountPoint) {
  // statx fills the folder's mount ID and device numbers; a failure throws, so no line is written
  // with zeroed numbers.
  struct statx sx {};
  if (statx(AT_FDCWD, mountPoint.c_str(), 0, STATX_BASIC_STATS | STATX_MNT_ID, &sx) != 0)
    throw std::runtime_error("cannot look at " + mountPoint);
  return Line(std::to_string(sx.stx_mnt_id), std::to_string(sx.stx_dev_major) + ":" + std::to_string(sx.stx_dev_minor),
              mountPoint, "tmpfs", "tmpfs", "rw,size=1024k,mode=755");
}

std::string DesktopMount(int i) {
  const std::string n = std::to_string(i);
  // Cycles five kinds by i % 5; case 1 puts blanks in the path, which Escape then rewrites.
  switch (i % 5) {
    case 0: return Line(i, "/snap/core22/" + std::to_string(1000 + i), "squashfs", "/dev/loop" + n, "ro,errors=continue");
    case 1: return Line(i, "/media/alice/USB DISK " + n, "vfat", "/dev/sdb" + n, "rw,uid=1000,gid=1000,fmask=0022,dmask=0022,codepage=437,iocharset=ascii,shortname=mixed,showexec,utf8,flush,errors=remount-ro");
    case 2: return Line(i, "/run/media/alice/Backup-" + n, "ext4", "/dev/sdc" + n, "rw");
    case 3: return Line(i, "/mnt/share" + n, "nfs4", "fileserver:/export/share" + n, "rw,vers=4.2,rsize=1048576,wsize=1048576,namlen=255,hard,proto=tcp,timeo=600,retrans=2,sec=sys");
    default: return Line(i, "/run/user/1000/doc" + n, "fuse.portal", "portal", "rw,user_id=1000,group_id=1000");
  }
}

}  // namespace

std::string MountInfoText(int volumes, const std::string& deviceMountPoint) {
  std::string text;
  // With a device, volumes = 12 gives root, 10 desktop lines and the device line; volumes = 0
  // makes the count -1 and the text empty.
  int desktop = deviceMountPoint.empty() ? volumes - 1 : volumes - 2;
  if (volumes > 0) text += Line(0, "/", "ext4", "/dev/nvme0n1p2", "rw,errors=remount-ro");
  for (int i = 1; i <= desktop; ++i) text += DesktopMount(i);
  // Skipped when volumes is 1, so the line count never exceeds volumes.
  if (!deviceMountPoint.empty() && volumes > 1) text += DeviceLine(deviceMountPoint);
  return text;
}

TempDir::TempDir(const char* prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp replaces the six X's in place and creates the folder, so pattern becomes the path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temp folder from " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing if removal fails.
  std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

// Plain POSIX calls, the way the mount table reads its file.
std::string ReadFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  std::string text;
  std::array<char, 16384> buffer;
  ssize_t n;
  while ((n = read(fd, buffer.data(), buffer.size())) > 0) text.append(buffer.data(), static_cast<size_t>(n));
  close(fd);
  return text;
}

}  // namespace bench
