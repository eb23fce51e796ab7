#include "core/VhBinaryFileReplace.h"

#include <gtest/gtest.h>

TEST (BinaryFileReplace, FileIsReplacedWholeOrNotAtAll)
{
    const juce::TemporaryFile folder;
    const auto target = folder.getFile().getChildFile ("new folder").getChildFile ("card.png");
    const juce::MemoryBlock first ("first", 5), second ("second!", 7);
    ASSERT_TRUE (writeBinaryFileReplacing (target, first)) << "the missing folder is created";
    ASSERT_TRUE (writeBinaryFileReplacing (target, second));
    juce::MemoryBlock read;
    ASSERT_TRUE (target.loadFileAsData (read));
    EXPECT_EQ (read, second);

    // A writer that fails half-way leaves the earlier file and no temporary file.
    EXPECT_FALSE (writeBinaryFileReplacing (target,
                                            [] (const juce::File& temporary)
                                            {
                                                EXPECT_TRUE (temporary.getFileName().startsWith ("."));
                                                return temporary.replaceWithText ("partial") && false;
                                            }));
    read.reset();
    ASSERT_TRUE (target.loadFileAsData (read));
    EXPECT_EQ (read, second);
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

    const auto folderTarget = folder.getFile().getChildFile ("a folder");
    ASSERT_TRUE (folderTarget.createDirectory());
    EXPECT_FALSE (writeBinaryFileReplacing (folderTarget, first)) << "a folder is not replaced by a file";
    EXPECT_TRUE (folderTarget.isDirectory());
    folder.getFile().deleteRecursively();
}
