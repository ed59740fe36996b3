/*
 * Words a run's directory and seed for display; the path is made absolute and tidied, so from
 * /home/a the directory "../b" shows as /home/b.
 */
#include "ui/RunPlace.h"

#include <QDir>

QString run_directory_text(const std::filesystem::path& dir) {
  const QString path = dir.empty() ? QDir::currentPath() : QString::fromStdString(dir.string());
  return QDir::toNativeSeparators(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
}

QString seed_text(const std::optional<std::uint32_t>& seed) {
  return seed ? QStringLiteral("зерне %1").arg(*seed) : QStringLiteral("рэальны гадзіннік");
}

QString run_place_text(const RunPlace& place) {
  return QString::fromUtf8(kRunPlace).arg(run_directory_text(place.dir), seed_text(place.seed));
}
