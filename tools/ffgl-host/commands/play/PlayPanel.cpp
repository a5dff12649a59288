/*
 * Runs a Dear ImGui panel over the play window. The constructor sets up the GLFW and OpenGL2 back
 * ends, and the destructor shuts them down in reverse order. Each frame, Draw builds one control
 * per parameter plus a status block and renders it over the plug-in's picture. An edited control
 * sets changed on its parameter, which the caller uses to send values to the plug-in.
 */
#include "commands/play/PlayPanel.h"

#include <cstdio>

#include "commands/play/WindowTarget.h"
#include <ffgl/Records.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_stdlib.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl2.h>

PlayPanel::PlayPanel(WindowTarget& window, bool mouse) : window(window) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini left in the user's directory
  io.LogFilename = nullptr;
  // Without the mouse, ImGui ignores the pointer and leaves the cursor alone.
  if (!mouse) io.ConfigFlags |= ImGuiConfigFlags_NoMouse | ImGuiConfigFlags_NoMouseCursorChange;
  ImGui::StyleColorsDark();
  ImGui::GetStyle().Alpha = 0.92f;
  // Chains the window's own key callback, installed before.
  ImGui_ImplGlfw_InitForOpenGL(window.Handle(), true);
  // The fixed-function back end: the context is a compatibility one, and
  // it saves and restores the state it changes.
  ImGui_ImplOpenGL2_Init();
}

PlayPanel::~PlayPanel() {
  ImGui_ImplOpenGL2_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  ImGui::DestroyContext();
}

// True while a text field has focus, so play's shortcut keys do not take keys meant for typing.
bool PlayPanel::WantsKeyboard() const { return ImGui::GetIO().WantTextInput; }

void PlayPanel::Draw(std::vector<PanelParameter>& parameters, const PanelStatus& status) {
  ImGui_ImplOpenGL2_NewFrame();
  ImGui_ImplGlfw_NewFrame();
  ImGui::NewFrame();
  // ImGuiCond_Once places the window only the first time, after which the user may move it.
  ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_Once);
  ImGui::SetNextWindowSize(ImVec2(360, 0), ImGuiCond_Once);
  ImGui::Begin(status.plugin.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize);
  ImGui::PushItemWidth(150);
  for (PanelParameter& parameter : parameters) {
    const ParameterDescription& description = *parameter.description;
    // Pushing the parameter index keeps widget IDs distinct when two parameters share a name.
    ImGui::PushID(static_cast<int>(description.index));
    if (description.type == ParamTypeText) {
      parameter.changed |= ImGui::InputText(description.name.c_str(), &parameter.text);
    } else if (description.type == ParamTypeBoolean) {
      // A boolean shows as on from 0.5 up and is written back as exactly 0 or 1.
      bool on = parameter.number >= 0.5f;
      if (ImGui::Checkbox(description.name.c_str(), &on)) {
        parameter.number = on ? 1.0f : 0.0f;
        parameter.changed = true;
      }
    } else {
      // Every other type is a slider from 0 to 1, shown to three decimals.
      parameter.changed |=
          ImGui::SliderFloat(description.name.c_str(), &parameter.number, 0.0f, 1.0f, "%.3f");
    }
    // The plug-in's own display text, if any, sits beside the control.
    if (!parameter.shown.empty()) {
      ImGui::SameLine();
      ImGui::TextDisabled("%s", parameter.shown.c_str());
    }
    ImGui::PopID();
  }
  ImGui::PopItemWidth();
  ImGui::Separator();
  ImGui::Text("frame %ld   time %.3f s%s", status.frame, status.seconds,
              status.paused ? "   paused" : "");
  if (status.fixedClock) {
    ImGui::Text("fixed clock: %.3f ms per frame, %.2f fps", status.frameMilliseconds, status.fps);
  } else {
    ImGui::Text("%.2f ms per frame, %.1f fps", status.frameMilliseconds, status.fps);
  }
  ImGui::TextDisabled("space pause  right step  R reset  S png  P preset  Tab panel");
  if (!status.message.empty()) ImGui::TextWrapped("%s", status.message.c_str());
  ImGui::End();
  ImGui::Render();

  // What the plug-in may have left bound would redirect the panel's
  // client-side arrays or replace its fixed-function drawing.
  const HostGL& gl = window.GL();
  int width = 0;
  int height = 0;
  window.FramebufferSize(width, height);
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl.UseProgram(0);
  gl.ActiveTexture(GL_TEXTURE0);
  // BindBuffer may be null in HostGL, so it is called only when present.
  if (gl.BindBuffer) {
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  }
  // The viewport covers the framebuffer in pixels, which may differ from the window size.
  glViewport(0, 0, width, height);
  ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
}
