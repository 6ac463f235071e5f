/*
 * Checks that Clipboard objects share one system clipboard: text set through one is read through
 * another, stays after the writer is released, and setting an empty string clears it.
 */
#include "framework/clipboard.h"

#include <gtest/gtest.h>

#include "framework/class_info.h"

namespace {

TEST(ClipboardTest, EveryClipboardObjectShowsTheOneSystemClipboard) {
  EXPECT_EQ(fw::ClassRegistry::Find("Clipboard"), &fw::Clipboard::Class());
  fw::Ref<fw::Clipboard> writer = fw::RuntimeNewObject<fw::Clipboard>(fw::Clipboard::Class());
  fw::Ref<fw::Clipboard> reader = fw::RuntimeNewObject<fw::Clipboard>(fw::Clipboard::Class());
  writer->Text("SSID=Home network é");
  EXPECT_EQ(reader->Text(), "SSID=Home network é");
  writer = nullptr;
  EXPECT_EQ(reader->Text(), "SSID=Home network é");
  reader->Text("");
  EXPECT_EQ(reader->Text(), "");
}

}  // namespace
