#pragma once

#include "catalog/workspace.h"

#include <QLockFile>
#include <QString>
#include <memory>

namespace ecat::catalog {

// Builds a new workspace beside its target and moves it into place as the last step, so that a
// workspace is there whole or not at all, whenever the builder is stopped. Everything is made
// under `staging()`; the paths written into the workspace's own files are those of `target()`.
// While it lives it holds a lock on the target folder; it removes what a killed builder left.
class WorkspaceStaging {
public:
    // Refuses (StoreError) a folder that already has a workspace or that another builder is using.
    explicit WorkspaceStaging(const QString &programFolder);
    // Without `commit()`: removes everything it made.
    ~WorkspaceStaging();
    WorkspaceStaging(const WorkspaceStaging &) = delete;
    WorkspaceStaging &operator=(const WorkspaceStaging &) = delete;

    const WorkspacePaths &target() const { return m_target; }
    const WorkspacePaths &staging() const { return m_staging; }

    // Moves the files made under staging() into the target folder, the "Baza" folder last: the
    // workspace exists from that one rename on. Throws StoreError when it cannot.
    void commit();

private:
    WorkspacePaths m_target;
    WorkspacePaths m_staging;
    std::unique_ptr<QLockFile> m_lock;
    bool m_committed = false;
};

// True when the folder holds a workspace (its record or its Cat_Path.txt).
bool hasWorkspace(const WorkspacePaths &paths);

} // namespace ecat::catalog
