/*
 * Registers two OBS video filters that copy their input unchanged and differ only in the sampler
 * filter, Point or Linear. Create<filter> puts that filter's name into the effect text and
 * compiles it inside the graphics context. Each instance's PassThrough holds its source and effect
 * until Destroy frees both. Render has OBS draw the target into an intermediate texture, then
 * draws it back through the copying effect with premultiplied blending.
 */
#include "PassThroughFilter.h"

#include <obs.h>

#include <string>

namespace {

// The effect with `@FILTER@` for the sampler's filter.
constexpr char effectText[] = R"(
uniform float4x4 ViewProj;
uniform texture2d image;

sampler_state textureSampler {
	Filter   = @FILTER@;
	AddressU = Clamp;
	AddressV = Clamp;
};

struct VertData {
	float4 pos : POSITION;
	float2 uv  : TEXCOORD0;
};

VertData VSDefault(VertData vert_in)
{
	VertData vert_out;
	vert_out.pos = mul(float4(vert_in.pos.xyz, 1.0), ViewProj);
	vert_out.uv = vert_in.uv;
	return vert_out;
}

float4 PSCopy(VertData vert_in) : TARGET
{
	return image.Sample(textureSampler, vert_in.uv);
}

technique Draw
{
	pass
	{
		vertex_shader = VSDefault(vert_in);
		pixel_shader  = PSCopy(vert_in);
	}
}
)";

struct PassThrough {
  obs_source_t* source;
  gs_effect_t* effect;
};

// Replaces the 8-character placeholder, which occurs once in the text. Effect creation needs the
// graphics context to be entered. A null result means the effect did not compile.
gs_effect_t* MakeEffect(const char* filter) {
  std::string text = effectText;
  text.replace(text.find("@FILTER@"), 8, filter);
  obs_enter_graphics();
  gs_effect_t* effect =
      gs_effect_create(text.c_str(), (std::string(filter) + ".effect").c_str(), nullptr);
  obs_leave_graphics();
  return effect;
}

// Returning nullptr when the effect fails leaves the filter without data, which
// FilteredSource::Made in the benchmark detects.
template <const char* filter>
void* Create(obs_data_t*, obs_source_t* source) {
  gs_effect_t* effect = MakeEffect(filter);
  return effect ? new PassThrough{source, effect} : nullptr;
}

constexpr char point[] = "Point";
constexpr char linear[] = "Linear";

void Destroy(void* data) {
  auto* filter = static_cast<PassThrough*>(data);
  obs_enter_graphics();
  gs_effect_destroy(filter->effect);
  obs_leave_graphics();
  delete filter;
}

// When begin fails, nothing is drawn this frame. The blend mode ONE, INVSRCALPHA is for
// premultiplied colour, and pushing and popping the blend state keeps it from leaking into
// whatever OBS draws next.
void Render(void* data, gs_effect_t*) {
  auto* filter = static_cast<PassThrough*>(data);
  obs_source_t* target = obs_filter_get_target(filter->source);
  if (!obs_source_process_filter_begin_with_color_space(filter->source, GS_RGBA, GS_CS_SRGB,
                                                        OBS_NO_DIRECT_RENDERING)) {
    return;
  }
  gs_blend_state_push();
  gs_blend_function(GS_BLEND_ONE, GS_BLEND_INVSRCALPHA);
  obs_source_process_filter_end(filter->source, filter->effect, obs_source_get_base_width(target),
                                obs_source_get_base_height(target));
  gs_blend_state_pop();
}

}  // namespace

// The two registrations share one info struct, and only the id and create function change between
// them.
void RegisterPassThroughFilters() {
  obs_source_info info = {};
  info.type = OBS_SOURCE_TYPE_FILTER;
  info.output_flags = OBS_SOURCE_VIDEO;
  info.get_name = [](void*) { return "Pass-through"; };
  info.destroy = Destroy;
  info.video_render = Render;
  info.id = nearestPassThroughId;
  info.create = Create<point>;
  obs_register_source(&info);
  info.id = linearPassThroughId;
  info.create = Create<linear>;
  obs_register_source(&info);
}
