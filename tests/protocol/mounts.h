#pragma once

// One data folder shared by two computers, as tests/shared/with_sshfs.sh
// sets it up: the folder as the server has it and two sshfs mounts of it.
#include "writers.h"

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

namespace writers {

// One folder as the server has it and as each computer sees it.
struct Mounts {
    QString server;
    QString a;
    QString b;
};

// A new folder name in the shared one, made on the server: a folder emptied
// behind a mount's back would be seen through its cache for a while.
inline Mounts sharedFolder(const QString &name)
{
    const Mounts m{qEnvironmentVariable("KOLVEN_SERVER_DIR") + u'/' + name,
                   qEnvironmentVariable("KOLVEN_MOUNT_A") + u'/' + name,
                   qEnvironmentVariable("KOLVEN_MOUNT_B") + u'/' + name};
    EXPECT_TRUE(QDir().mkpath(m.server));
    return m;
}

// A clean-up through a mount cannot learn whether a program on the server
// writes to the data file: it may exit with 1 and say so.
inline void expectCleanedThroughAMount(const Finished &r)
{
    EXPECT_TRUE(r.status == 0 || (r.status == 1 && r.err.contains(u"確かめられません")))
        << r.status << " " << r.err.toStdString();
}

} // namespace writers
