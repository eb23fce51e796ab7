/*
 * Checks that writeTextFileReplacing either puts the whole new text in place or returns false and
 * leaves what was there. One temporary folder serves the cases in turn, and the later ones rely on
 * the file written by the first two.
 */
#include "core/VhTextFileReplace.h"

#include <gtest/gtest.h>

TEST (TextFileReplace, FileIsReplacedWholeOrNotAtAll)
{
    const juce::TemporaryFile folder;
    const auto target = folder.getFile().getChildFile ("new folder").getChildFile ("curve.csv");
    ASSERT_TRUE (writeTextFileReplacing (target, "first\r\n")) << "the missing folder is created";
    ASSERT_TRUE (writeTextFileReplacing (target, "second\r\n"));
    EXPECT_EQ (target.loadFileAsString(), "second\r\n");
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file left behind";

    const auto blocked = target.getChildFile ("under a file.csv"); // its parent is a file
    EXPECT_FALSE (writeTextFileReplacing (blocked, "x"));
    EXPECT_EQ (target.loadFileAsString(), "second\r\n");

    const auto emptyFolder = folder.getFile().getChildFile ("empty folder");
    ASSERT_TRUE (emptyFolder.createDirectory());
    EXPECT_FALSE (writeTextFileReplacing (emptyFolder, "x")) << "a folder is not replaced by a file";
    EXPECT_TRUE (emptyFolder.isDirectory());
    // TemporaryFile's own clean-up does not remove a folder that still has files in it.
    folder.getFile().deleteRecursively();
}
