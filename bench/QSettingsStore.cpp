// QSettings as the comparison drives it: IniFormat on an explicit file, the entries in its general
// section (no group). On Linux its INI names are compared with letter case, so lookups ask for the
// names as stored. Names and values are QStrings made before timing, as a Qt program would hold
// them.
#include <QSettings>
#include <QString>
#include <map>
#include <stdexcept>
#include <vector>

#include "Library.h"

namespace {

struct QtWork {
    std::vector<QString> Names;
    std::vector<QString> Values;
};

std::map<const Work*, QtWork>& Converted() {
    static std::map<const Work*, QtWork> Map;
    return Map;
}

QString FromBytes(const std::string& S) {
    return QString::fromUtf8(S.data(), static_cast<qsizetype>(S.size()));
}

class QSettingsStore final : public Store {
public:
    ~QSettingsStore() override {
        // QSettings writes pending changes when destroyed; a store whose changes are not meant to
        // be saved drops them first, so that tearing it down costs little.
        if (settings_ && dirty_) settings_->clear();
    }

    void Load(const std::string& Path) override {
        settings_ = std::make_unique<QSettings>(FromBytes(Path), QSettings::IniFormat);
        // The constructor reads the file but leaves its entries unparsed until the first access;
        // one lookup makes the load complete, as it is for the other libraries.
        settings_->contains(QStringLiteral("\x01"));
        // A FormatError (a line QSettings cannot read) still leaves the rest usable.
        if (settings_->status() == QSettings::AccessError)
            throw std::runtime_error("QSettings cannot read " + Path);
    }

    std::size_t LookupEach(const Work& W) override {
        const QtWork& Q = Converted().at(&W);
        std::size_t Length = 0;
        for (const QString& Name : Q.Names)
            Length += static_cast<std::size_t>(settings_->value(Name).toString().size());
        return Length;
    }

    void ReplaceEach(const Work& W) override {
        const QtWork& Q = Converted().at(&W);
        for (std::size_t I = 0; I < Q.Names.size(); ++I)
            settings_->setValue(Q.Names[I], Q.Values[I]);
        dirty_ = true;
    }

    // Always QSettings' own save: a lock file, the whole file written through QSaveFile (a
    // temporary file, fdatasync, rename), the lock removed. setAtomicSyncRequired(false) only
    // allows writing in place when no temporary file can be made, so there is no save without
    // fdatasync to measure.
    void Save(bool) override {
        settings_->sync();
        if (settings_->status() == QSettings::AccessError)
            throw std::runtime_error("QSettings cannot save");
        dirty_ = false;
    }

private:
    std::unique_ptr<QSettings> settings_;
    bool dirty_ = false;
};

}  // namespace

Library QSettingsLibrary() {
    return {"QSettings",
            {"", "", "", "", "always fdatasyncs", ""},
            false,
            true,
            [] { return std::unique_ptr<Store>(new QSettingsStore); },
            [](const Work& W) {
                QtWork& Q = Converted()[&W];
                if (!Q.Names.empty()) return;
                for (const std::string& N : W.Names) Q.Names.push_back(FromBytes(N));
                for (const std::string& V : W.Values) Q.Values.push_back(FromBytes(V));
            }};
}
