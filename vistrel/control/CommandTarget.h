// Command routing. Every command is a number; the frame asks its targets in order (the view, the
// document, the frame, the application) and the first that knows a command handles it. A command
// that no target knows is disabled. UI thread only.
#pragma once

// The state of one command's menu item or button, filled by its update handler.
struct CCmdUI {
    int id = 0;
    bool enabled = false;
    bool checked = false;
    bool radio = false; // shown as a radio choice when checked
};

class ICommandTarget
{
  public:
    virtual ~ICommandTarget() = default;
    // True when the command belongs to this target (and was run).
    virtual bool OnCommand(int id) = 0;
    // True when the command belongs to this target; ui is filled then.
    virtual bool OnUpdateCommand(CCmdUI& ui) = 0;
};
